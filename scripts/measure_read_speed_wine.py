#!/usr/bin/env python3
"""How fast irdump.exe takes the bytes of its serial port under wine, as a
ratio to the plainest reader of the same port in the same run.

Starts a wine session of its own (a fresh prefix under the build folder,
COM7 mapped to a pseudo-terminal, a private Xvfb). A pseudo-terminal has no
line speed, so a writer that sends as fast as the reader takes shows how
fast the reader is. Each round measures, for --seconds, the bytes taken by:

  reader     port_reader_windows_probe.exe, large synchronous reads and
             nothing else: the most that wine's serial driver passes;
  irdump     irdump.exe in a capture (prompts answered with port 7 and
             tolerance 6), every pair a restart value, so that each one is
             stored and shows its dot.

The bytes taken are the bytes written less those still waiting in the
pseudo-terminal. Prints each reader's median over --rounds in bytes per
second and as a multiple of the 3840 bytes a second that the 38400 baud line
carries, and irdump's ratio to the plain reader. The goal: irdump takes at
least 10 times the line rate.

Run by hand: python3 scripts/measure_read_speed_wine.py [build dir]
[--seconds N] [--rounds N] (the build dir defaults to ./build, configured
with -DIRDUMP_WINDOWS_TESTS=ON; it takes about a minute).
"""

import argparse
import os
import select
import statistics
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
LINE_RATE = 3840  # bytes a second at 38400 baud, 10 bits a byte
GOAL_LINE_RATES = 10.0
SETTLE_SECONDS = 1.0
CHUNK = b"\xff\x00" * 128  # restart values: the table never fills


class Writer:
    """Writes to the pseudo-terminal as fast as its reader takes the bytes."""

    def __init__(self, micro):
        self.micro = micro
        self.written = 0
        self.stopping = False
        os.set_blocking(micro.master, False)
        self.thread = threading.Thread(target=self._run)
        self.thread.start()

    def _run(self):
        while not self.stopping:
            if not select.select([], [self.micro.master], [], 0.1)[1]:
                continue
            try:
                self.written += os.write(self.micro.master, CHUNK)
            except BlockingIOError:
                pass

    def taken(self):
        return self.written - self.micro.waiting_bytes()

    def stop(self):
        self.stopping = True
        self.thread.join()


def bytes_per_second(micro, seconds):
    writer = Writer(micro)
    try:
        time.sleep(SETTLE_SECONDS)
        start, taken = time.monotonic(), writer.taken()
        time.sleep(seconds)
        return (writer.taken() - taken) / (time.monotonic() - start)
    finally:
        writer.stop()


class NoScreen:
    """The run of the plain reader shows nothing."""

    def close(self):
        pass


def measure_reader(session, run, exe, seconds):
    session.attach_ports(run.config_home)
    with open(os.path.join(run.workdir, "reader.log"), "w") as log:
        reader = session.start(exe, run.workdir, log, "7")
    try:
        return bytes_per_second(run.micro, seconds)
    finally:
        reader.kill()
        reader.wait()


def measure_irdump(run, seconds):
    run.start_capture("6")
    return bytes_per_second(run.micro, seconds)


def report(name, rates, reference=None):
    median = statistics.median(rates)
    line = "%-7s %8.0f bytes/s = %5.1f x the line rate (min %.0f, median of %d)" % (
        name, median, median / LINE_RATE, min(rates), len(rates))
    if reference is not None:
        line += "; %.2f x the plain reader" % (median / reference)
        line += " (%s the goal of %.0f x the line rate)" % (
            "meets" if median >= GOAL_LINE_RATES * LINE_RATE else "MISSES", GOAL_LINE_RATES)
    print(line)
    return median


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build"))
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    sys.argv = [sys.argv[0], build]  # the test support reads the build folder from here
    sys.path[:0] = [str(ROOT / "tests"), str(ROOT / "tests" / "support"), str(ROOT / "tests" / "wine")]
    from irdump_e2e import Run
    from wine_session import WineProgram, WineSession

    session = WineSession(os.path.join(build, "wine-speed"))
    windows = os.path.join(build, "windows")
    factory = lambda command, cwd, env: WineProgram(  # noqa: E731
        session, os.path.join(windows, "irdump.exe"), cwd, env)
    reader_rates, irdump_rates = [], []
    try:
        for _ in range(args.rounds):
            with Run("irdump", screen_factory=factory) as run:
                irdump_rates.append(measure_irdump(run, args.seconds))
            with Run("irdump", screen_factory=lambda *_: NoScreen()) as run:
                reader_rates.append(measure_reader(
                    session, run, os.path.join(windows, "port_reader_windows_probe.exe"),
                    args.seconds))
    finally:
        session.close()
    reference = report("reader", reader_rates)
    report("irdump", irdump_rates, reference)


if __name__ == "__main__":
    main()
