#!/usr/bin/env python3
"""Processor time of irdump.exe during an idle capture under wine.

Starts a wine session of its own (as the tests do: a fresh prefix under the
build folder, COM7 mapped to a pseudo-terminal, a private Xvfb), starts
irdump.exe, answers the prompts with port 7 and tolerance 6, waits until the
capture runs, and then measures for 10 s with nothing arriving. Prints, as
a percentage of one core, the processor time of the program's process, of
the program with the wine server (which makes the program's system calls),
and of wine's background services, which run as much without the program
(winedevice.exe alone takes about 2.5 % on an idle session). The goal of
under 2 % is for the program with the server.

Run by hand: python3 scripts/measure_idle_capture_wine.py [build dir] [--seconds N]
(the build dir defaults to ./build, configured with -DIRDUMP_WINDOWS_TESTS=ON;
it takes about 30 s).
"""

import argparse
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
GOAL_PERCENT = 2.0
SETTLE_SECONDS = 1.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    """utime + stime of a process; the name in parentheses may hold blanks."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def session_pids(prefix):
    """The processes whose environment names the session's prefix."""
    wanted = f"WINEPREFIX={prefix}".encode()
    pids = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if wanted in (entry / "environ").read_bytes().split(b"\0"):
                pids.append(int(entry.name))
        except OSError:
            pass
    return pids


def is_server(pid):
    try:
        return b"wineserver" in Path(f"/proc/{pid}/cmdline").read_bytes()
    except OSError:
        return False


def ticks_of(pids):
    total = {}
    for pid in pids:
        try:
            total[pid] = cpu_ticks(pid)
        except OSError:
            pass
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build"))
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    sys.argv = [sys.argv[0], build]  # the test support reads the build folder from here
    sys.path.insert(0, str(ROOT / "tests" / "support"))
    from irdump_testing.e2e import Run
    from irdump_testing.wine_session import WineProgram, WineSession

    session = WineSession(os.path.join(build, "wine-idle"))
    exe = os.path.join(build, "windows", "irdump.exe")
    try:
        factory = lambda command, cwd, env: WineProgram(session, exe, cwd, env)  # noqa: E731
        with Run("irdump", screen_factory=factory) as run:
            run.start_capture("6")
            time.sleep(SETTLE_SECONDS)
            program = run.screen.process.pid
            pids = session_pids(session.prefix)
            before = ticks_of(pids)
            start = time.monotonic()
            time.sleep(args.seconds)
            after = ticks_of(pids)
            wall = time.monotonic() - start
            with_server = [program] + [p for p in pids if is_server(p)]
            services = [p for p in pids if p not in with_server]
            for name, chosen, goal in (("irdump.exe", [program], False),
                                       ("irdump.exe and wineserver", with_server, True),
                                       ("wine's services", services, False)):
                ticks = sum(after[p] - before[p] for p in chosen if p in before and p in after)
                percent = 100.0 * ticks / CLOCK_TICKS / wall
                verdict = ""
                if goal:
                    verdict = " (%s the goal of %.0f %%)" % (
                        "meets" if percent < GOAL_PERCENT else "MISSES", GOAL_PERCENT)
                print("%-27s cpu %.2f s in %.2f s wall = %.2f %% of one core%s"
                      % (name, ticks / CLOCK_TICKS, wall, percent, verdict))
    finally:
        session.close()


if __name__ == "__main__":
    main()
