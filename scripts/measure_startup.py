#!/usr/bin/env python3
"""Start-up of irdump on the terminal against a bare program.

Starts irdump on a pseudo-terminal of 100 x 37 with no display (no DISPLAY,
WAYLAND_DISPLAY or SDL_VIDEODRIVER), as on a text console or over ssh, and
times it from the start of the process until its first prompt has reached
the terminal. The floor, measured in the same run with the runs
interleaved: tests/bare_terminal_posix_probe of the build, a program that
opens the terminal, sets it raw on the alternate screen and writes the same
prompt. Prints min and median of each and their ratio; goal at most 1.5.

Run by hand: python3 scripts/measure_startup.py [build dir] [--runs N]
"""

import argparse
import fcntl
import os
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time
from pathlib import Path

PROMPT = b"eingeben"
ROWS, COLUMNS = 37, 100
GOAL = 1.5


def start_on_terminal(command, cwd):
    """The process on a new pseudo-terminal that is its controlling terminal."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}

    def become_terminal():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    started = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdin=slave, stdout=slave,
                               stderr=slave, preexec_fn=become_terminal)
    os.close(slave)
    return process, master, started


def seconds_to_prompt(command, cwd):
    process, master, started = start_on_terminal(command, cwd)
    seen = b""
    try:
        while PROMPT not in seen:
            ready, _, _ = select.select([master], [], [], 5)
            if not ready:
                raise RuntimeError(f"{command[0]} showed no prompt within 5 s")
            seen += os.read(master, 65536)
        return time.perf_counter() - started
    finally:
        process.kill()
        process.wait()
        os.close(master)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=30)
    args = parser.parse_args()
    build = Path(args.build).resolve()
    programs = {"irdump": [str(build / "irdump")],
                "bare": [str(build / "tests" / "bare_terminal_posix_probe")]}
    times = {name: [] for name in programs}
    with tempfile.TemporaryDirectory() as work:
        for name, command in programs.items():
            seconds_to_prompt(command, work)  # into the page cache
        for _ in range(args.runs):
            for name, command in programs.items():
                times[name].append(seconds_to_prompt(command, work))
    for name, values in times.items():
        print(f"{name:8} min {min(values) * 1000:6.2f} ms  median "
              f"{statistics.median(values) * 1000:6.2f} ms")
    ratios = [a / b for a, b in zip(times["irdump"], times["bare"])]
    ratio_min = min(times["irdump"]) / min(times["bare"])
    ratio_median = statistics.median(times["irdump"]) / statistics.median(times["bare"])
    print(f"ratio    of mins {ratio_min:.2f}  of medians {ratio_median:.2f}  "
          f"median of pairs {statistics.median(ratios):.2f}  (goal at most {GOAL})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
