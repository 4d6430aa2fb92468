#!/usr/bin/env python3
"""irinfo's memory and speed, each as a ratio to its floor measured in the
same run.

    scripts/measure_irinfo.py BUILD_DIR [--runs 7]

Memory (needs GNU time, Debian's package time): for captures of almost 4 MiB (the most irinfo reads) of the shapes
that cost it most per byte - many short transmissions, many short named
signals, one long run of short counts - the peak resident memory of irinfo
(its report, --json and an export) divided by the size of the file.

Speed: a capture of 100 000 durations (NEC frames 40 ms apart, signed
microseconds, one frame per line), irinfo's report against awk summing the
same numbers; min and median over interleaved runs, each pair of runs on
one processor."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

LIMIT = 4 << 20


def fill(unit, head="", tail=""):
    """`unit(i)` repeated until the text would pass the limit."""
    parts = [head]
    size = len(head) + len(tail)
    i = 0
    while True:
        piece = unit(i)
        if size + len(piece) > LIMIT:
            break
        parts.append(piece)
        size += len(piece)
        i += 1
    return "".join(parts) + tail


SHAPES = {
    "counts, a restart value and one duration a line": lambda: fill(lambda i: "65535 1\n"),
    "counts, one run of short durations": lambda: fill(lambda i: "1 "),
    "signed microseconds, one long line": lambda: fill(lambda i: "+9 -9 "),
    "pulse lines, one pulse a transmission": lambda: fill(lambda i: "pulse 1\ntimeout 200000\n"),
    "Flipper, one short raw signal each": lambda: fill(
        lambda i: f"name: s{i}\ntype: raw\ndata: 9\n", "Filetype: IR signals file\nVersion: 1\n"),
    "C arrays of one value": lambda: fill(lambda i: f"int a{i}[1]={{9}};\n"),
}
RUNS = ([], ["--json"], ["--export", "pulse"])


def peak_kib(command):
    """The peak resident memory of one run of `command`, in KiB, as GNU time
    tells it: a child forked from this script would count the script's own
    memory too."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode not in (0, 1):
        sys.exit(f"{' '.join(command)} failed: {result.stderr}")
    return int(result.stderr.split()[-1])


def measure_memory(irinfo, folder):
    worst = 0.0
    for shape, make in SHAPES.items():
        path = os.path.join(folder, "capture.txt")
        with open(path, "w") as capture:
            capture.write(make())
        size_kib = os.path.getsize(path) / 1024
        for options in RUNS:
            ratio = peak_kib([irinfo, *options, path]) / size_kib
            worst = max(worst, ratio)
            print(f"memory  {ratio:5.2f} x input  {shape} {' '.join(options)}")
    print(f"memory  worst {worst:.2f} x input (goal: at most 10)")


def nec_frame(command):
    bits = [(0x04 >> i) & 1 for i in range(8)] + [(~0x04 >> i) & 1 for i in range(8)]
    bits += [(command >> i) & 1 for i in range(8)] + [(~command >> i) & 1 for i in range(8)]
    durations = [9000, 4500]
    for bit in bits:
        durations += [560, 1690 if bit else 560]
    return durations + [560]


def speed_capture(path):
    lines = []
    total = 0
    command = 0
    while total < 100_000:
        frame = nec_frame(command & 0xFF)
        words = [f"{'+' if k % 2 == 0 else '-'}{d}" for k, d in enumerate(frame)]
        lines.append(("-40000 " if lines else "") + " ".join(words))
        total += len(frame) + (1 if len(lines) > 1 else 0)
        command += 1
    with open(path, "w") as capture:
        capture.write("\n".join(lines) + "\n")


def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def measure_speed(irinfo, folder, runs):
    path = os.path.join(folder, "durations.txt")
    speed_capture(path)
    awk = ["awk", "{for (i = 1; i <= NF; i++) s += $i} END {print s}", path]
    # Each pair runs on one processor, the next pair on the next one: on a
    # shared machine the processors' speed differs from moment to moment, and
    # a pair split over two of them would measure that instead.
    processors = sorted(os.sched_getaffinity(0))
    ratios = []
    for run in range(runs):
        os.sched_setaffinity(0, {processors[run % len(processors)]})
        floor = seconds(awk)
        ratios.append(seconds([irinfo, path]) / floor)
    os.sched_setaffinity(0, processors)
    print(f"speed   irinfo / awk on 100 000 durations: min {min(ratios):.2f}, "
          f"median {statistics.median(ratios):.2f} (goal: at most 2)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    irinfo = os.path.join(os.path.abspath(args.build), "irinfo")
    with tempfile.TemporaryDirectory(prefix="measure_irinfo.") as folder:
        measure_memory(irinfo, folder)
        measure_speed(irinfo, folder, args.runs)


if __name__ == "__main__":
    main()
