#!/usr/bin/env python3
"""irinfo's time per transmission on a large capture of every coding it names,
as a ratio to a plain parse (awk summing the same numbers) measured in the
same run.

    scripts/measure_irinfo_codings.py build [--frames 3000] [--runs 7]

The capture is one file of signed microseconds: the frames that the remotes
library encodes for each coding (build/tests/frames_probe), one after the
other, 50 ms apart, marks 100 us longer and spaces as much shorter, as a
receiver module gives them. Prints min and median over interleaved runs."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

# One frame of each coding, with fields the probe takes.
CODINGS = [
    ("NEC", "address=4 command=8"), ("NEC extended", "address=0x1234 command=0x56"),
    ("Samsung32", "address=7 command=2"), ("SIRC12", "address=1 command=21"),
    ("SIRC20", "address=0x1ABC command=0x33"), ("RC5", "address=5 command=0x35"),
    ("RC6", "address=0 command=12"), ("Kaseikyo", "address=0xB0 command=0x3D"),
    ("JVC", "address=3 command=0x17"), ("Dish Network", "address=17 subdevice=3 command=42"),
    ("NEC42", "address=0x1ABC command=0x5D"), ("Thomson", "address=9 command=0x55"),
    ("Sharp", "address=0x13 command=0xA7"), ("Denon", "address=2 command=0x3C"),
    ("RECS80", "address=5 command=0x21"), ("RCA", "address=15 command=0x54"),
    ("Panasonic old", "address=0x1C command=0x2D"), ("MCE", "subdevice=4 address=15 command=13"),
    ("RC6-6-20", "address=0xC0 subdevice=10 command=0x5C"), ("RC5x", "address=16 command=76"),
    ("Blaupunkt", "address=5 command=0x2B"), ("Proton", "address=0x81 command=0x18"),
    ("G.I. Cable", "address=6 command=0x9E"), ("Mitsubishi", "address=0x47 command=0x81"),
    ("Nokia32", "address=0x26 subdevice=0x99 extra=0x55 command=0xC3"),
    ("DirecTV", "address=12 command=0x8B"), ("F12", "address=5 subdevice=1 command=0x3A"),
    ("Samsung36", "address=14 subdevice=14 extra=1 command=0x71"), ("Bose", "command=0xD5"),
    ("LG", "address=0x88 command=0x0C30"), ("LG2", "address=0x88 command=0x13F4"),
]
SKEW_US = 100
PAUSE_US = 50000
AWK_SUM = r'{for (i = 1; i <= NF; i++) {v = $i; sub(/^[+-]/, "", v); s += v}} END {print s}'


def frame(build, protocol, fields):
    probe = os.path.join(build, "tests", "frames_probe")
    out = subprocess.run([probe, protocol] + fields.split(), check=True, capture_output=True,
                         text=True).stdout
    return [int(d) + (SKEW_US if i % 2 == 0 else -SKEW_US) for i, d in enumerate(out.split())]


def capture_text(build, frames):
    encoded = [frame(build, protocol, fields) for protocol, fields in CODINGS]
    lines = []
    for k in range(frames):
        durations = encoded[k % len(encoded)]
        text = " ".join(f"{'+' if i % 2 == 0 else '-'}{d}" for i, d in enumerate(durations))
        lines.append(text + f" -{PAUSE_US}")
    return "\n".join(lines) + "\n"


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--frames", type=int, default=3000)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    irinfo = os.path.join(args.build, "irinfo")
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "codings.txt")
        with open(path, "w") as f:
            f.write(capture_text(args.build, args.frames))
        size = os.path.getsize(path)
        report = json.loads(subprocess.run([irinfo, "--json", "--format", "signed", path],
                                           check=True, capture_output=True, text=True).stdout)
        names = {protocol for protocol, _ in CODINGS}
        transmissions = report["transmissions"]
        unknown = sum(1 for t in transmissions if t["protocol"] not in names)
        irinfo_times, awk_times, ratios = [], [], []
        for _ in range(args.runs):
            irinfo_times.append(timed([irinfo, "--format", "signed", path]))
            awk_times.append(timed(["awk", AWK_SUM, path]))
            ratios.append(irinfo_times[-1] / awk_times[-1])
    per = [t / args.frames * 1e6 for t in irinfo_times]
    print(f"{args.frames} transmissions of {len(CODINGS)} codings ({size} bytes); "
          f"{len(transmissions)} read, {unknown} not named")
    print(f"irinfo per transmission: min {min(per):.1f} us, median {statistics.median(per):.1f} us")
    print(f"ratio to awk summing the same numbers: min {min(ratios):.2f}, "
          f"median {statistics.median(ratios):.2f}")
    return 0 if unknown == 0 and len(transmissions) == args.frames else 1


if __name__ == "__main__":
    sys.exit(main())
