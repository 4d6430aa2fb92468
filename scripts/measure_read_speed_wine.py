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

Then, as the Linux window is measured, each reader gets the line's own rate
(3840 bytes a second, the bytes of 2 ms together as from a USB adapter) for
--seconds: the processor time of the reader's process, and of it with the
wine server and the X server, in % of one core, with irdump's ratio to the
plain reader's.

Run by hand: python3 scripts/measure_read_speed_wine.py [build dir]
[--seconds N] [--rounds N] (the build dir defaults to ./build, configured
with -DIRDUMP_WINDOWS_TESTS=ON; it takes about two minutes).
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
SEND_PERIOD = 0.002
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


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


class LineRateWriter:
    """Writes the line's rate of restart values, the bytes of 2 ms at a time."""

    def __init__(self, micro):
        self.micro = micro
        self.stopping = False
        self.thread = threading.Thread(target=self._run)
        self.thread.start()

    def _run(self):
        start, sent = time.monotonic(), 0
        while not self.stopping:
            due = int((time.monotonic() - start) * LINE_RATE) // 2 * 2
            if due > sent:
                self.micro.send(b"\xff\x00" * ((due - sent) // 2))
                sent = due
            time.sleep(SEND_PERIOD)

    def stop(self):
        self.stopping = True
        self.thread.join()


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total


def line_rate_load(session, micro, reader_pid, seconds):
    """% of one core: the reader's process, and with the wine and X servers."""
    from measure_idle_capture_wine import is_server, session_pids
    servers = [p for p in session_pids(session.prefix) if is_server(p)]
    groups = ([reader_pid], [reader_pid, session.xvfb.process.pid] + servers)
    writer = LineRateWriter(micro)
    try:
        time.sleep(SETTLE_SECONDS)
        before, start = [cpu_ticks(g) for g in groups], time.monotonic()
        time.sleep(seconds)
        after, wall = [cpu_ticks(g) for g in groups], time.monotonic() - start
    finally:
        writer.stop()
    return [100.0 * (a - b) / CLOCK_TICKS / wall for a, b in zip(after, before)]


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
        return (bytes_per_second(run.micro, seconds),
                line_rate_load(session, run.micro, reader.pid, seconds))
    finally:
        reader.kill()
        reader.wait()


def measure_irdump(session, run, seconds):
    run.start_capture("6")
    return (bytes_per_second(run.micro, seconds),
            line_rate_load(session, run.micro, run.screen.process.pid, seconds))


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


def report_load(name, loads, reference=None):
    program = statistics.median(load[0] for load in loads)
    servers = statistics.median(load[1] for load in loads)
    line = "%-7s at the line rate: %5.2f %% of a core, %5.2f %% with the wine and X servers" % (
        name, program, servers)
    if reference is not None:
        line += "; %.2f x and %.2f x the plain reader" % (program / reference[0],
                                                         servers / reference[1])
    print(line)
    return program, servers


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build"))
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    sys.argv = [sys.argv[0], build]  # the test support reads the build folder from here
    sys.path[:0] = [str(ROOT / "tests" / "support"), str(ROOT / "scripts")]
    from irdump_testing.e2e import Run
    from irdump_testing.wine_session import WineProgram, WineSession

    session = WineSession(os.path.join(build, "wine-speed"))
    windows = os.path.join(build, "windows")
    factory = lambda command, cwd, env: WineProgram(  # noqa: E731
        session, os.path.join(windows, "irdump.exe"), cwd, env)
    reader, irdump = [], []
    try:
        for _ in range(args.rounds):
            with Run("irdump", screen_factory=factory) as run:
                irdump.append(measure_irdump(session, run, args.seconds))
            with Run("irdump", screen_factory=lambda *_: NoScreen()) as run:
                reader.append(measure_reader(
                    session, run, os.path.join(windows, "port_reader_windows_probe.exe"),
                    args.seconds))
    finally:
        session.close()
    reference = report("reader", [rate for rate, _ in reader])
    report("irdump", [rate for rate, _ in irdump], reference)
    reference_load = report_load("reader", [load for _, load in reader])
    report_load("irdump", [load for _, load in irdump], reference_load)


if __name__ == "__main__":
    main()
