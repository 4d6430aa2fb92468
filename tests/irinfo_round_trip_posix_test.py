"""Round trips of every coding that irinfo knows: irsim replays a Flipper
Zero file of one frame per coding into irdump (and irdump-fixtol) through a
pseudo-terminal, one frame per capture, and irinfo names the coding, address
and command of each IR_Dump.asm that comes out."""

import json
import os
import shutil
import subprocess
import sys
import unittest

from irdump_e2e import BUILD_DIR, CAPTURE_MESSAGE, Run, wait_until

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "irsim", "tests"))
from irsim_driver import Irsim, find_irsim  # noqa: E402

IRSIM_PORT = 8
# A real receiver's skew on the frames written here as raw timings.
SKEW_US = 100


def pulse_distance(leader, bit_mark, zero, one, bits):
    """Marks and spaces of a pulse-distance frame, bits least significant first."""
    durations = list(leader)
    for bit in bits:
        durations += [bit_mark, one if bit else zero]
    return durations + [bit_mark]


def lsb_first(value, width):
    return [(value >> i) & 1 for i in range(width)]


def skewed(durations):
    return [d + SKEW_US if i % 2 == 0 else d - SKEW_US for i, d in enumerate(durations)]


def kaseikyo(vendor, address, command):
    parity = (vendor ^ vendor >> 4 ^ vendor >> 8 ^ vendor >> 12) & 0xF
    byte2, byte3 = parity | (address & 0xF) << 4, address >> 4
    bits = (lsb_first(vendor, 16) + lsb_first(byte2, 8) + lsb_first(byte3, 8) +
            lsb_first(command, 8) + lsb_first(byte2 ^ byte3 ^ command, 8))
    return pulse_distance([3456, 1728], 432, 432, 1296, bits)


def jvc(address, command):
    return pulse_distance([8400, 4200], 526, 526, 1574, lsb_first(address, 8) + lsb_first(command, 8))


def parsed(name, protocol, address, command):
    def four_bytes(value):
        return " ".join(f"{(value >> (8 * i)) & 0xFF:02X}" for i in range(4))
    return (f"# \nname: {name}\ntype: parsed\nprotocol: {protocol}\n"
            f"address: {four_bytes(address)}\ncommand: {four_bytes(command)}\n")


def raw(name, durations):
    return (f"# \nname: {name}\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\n"
            f"data: {' '.join(str(d) for d in skewed(durations))}\n")


# Each signal of the file, and what irinfo must say of it.
SIGNALS = [
    (parsed("nec", "NEC", 0x04, 0x08), "NEC", {"address": 0x04, "command": 0x08}),
    (parsed("necext", "NECext", 0x1234, 0x56), "NEC extended", {"address": 0x1234, "command": 0x56}),
    (raw("necrepeat", [9000, 2250, 560]), "NEC repeat", {}),
    (parsed("samsung", "Samsung32", 0x07, 0x02), "Samsung32", {"address": 0x07, "command": 0x02}),
    (parsed("sirc12", "SIRC", 0x01, 0x15), "SIRC12", {"address": 0x01, "command": 0x15}),
    (parsed("sirc15", "SIRC15", 0xA4, 0x7F), "SIRC15", {"address": 0xA4, "command": 0x7F}),
    (parsed("sirc20", "SIRC20", 0x1ABC, 0x33), "SIRC20", {"address": 0x1ABC, "command": 0x33}),
    (parsed("rc5", "RC5", 0x05, 0x35), "RC5", {"address": 0x05, "command": 0x35, "toggle": 0}),
    (parsed("rc6", "RC6", 0x00, 0x0C), "RC6",
     {"mode": 0, "address": 0x00, "command": 0x0C, "toggle": 0}),
    (raw("kaseikyo", kaseikyo(0x2002, 0x0B0, 0x3D)), "Kaseikyo",
     {"vendor": 0x2002, "address": 0x0B0, "command": 0x3D}),
    (raw("jvc", jvc(0x03, 0x17)), "JVC", {"address": 0x03, "command": 0x17}),
]


def dots_since_last_capture_message(screen):
    rows = screen.rows()
    starts = [i for i, row in enumerate(rows) if CAPTURE_MESSAGE in row]
    return sum(row.count(".") for row in rows[starts[-1] + 1:]) if starts else 0


class RoundTrip(unittest.TestCase):
    def setUp(self):
        self.irsim_program = find_irsim(BUILD_DIR)
        self.irinfo_program = os.path.join(BUILD_DIR, "irinfo")

    def irinfo(self, path):
        result = subprocess.run([self.irinfo_program, "--json", path], capture_output=True,
                                timeout=20, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_irinfo_names_every_coding_captured_by_both_programs(self):
        for program in ("irdump", "irdump-fixtol"):
            with self.subTest(program=program), Run(program) as run:
                fixture = os.path.join(run.workdir, "remote.ir")
                with open(fixture, "w") as f:
                    f.write("Filetype: IR signals file\nVersion: 1\n")
                    f.write("".join(signal for signal, _, _ in SIGNALS))
                irsim = Irsim(self.irsim_program, run.config_home, "--port", str(IRSIM_PORT),
                              "--replay", fixture, "--pace", "fast")
                try:
                    irsim.wait_for_line(f"type {IRSIM_PORT} at irdump's port prompt")
                    run.port = IRSIM_PORT
                    run.start_capture("6" if program == "irdump" else None)
                    self.capture_each(run, irsim)
                finally:
                    irsim.stop()

    def capture_each(self, run, irsim):
        previous = None
        for number, (_, protocol, fields) in enumerate(SIGNALS):
            # Each opening of the port sends the next signal.
            line = irsim.wait_for_line("signal '")
            values = int(line.rsplit(": ", 1)[1].split()[0])
            wait_until(lambda: dots_since_last_capture_message(run.screen) >= values,
                       what=f"{values} dots for {line}")
            run.screen.type(" ")

            def written():
                if not os.path.exists(run.table_file):
                    return None
                content = run.read_table_file()
                complete = content.count(b".dw") == values and content.endswith(b"\r\n")
                return content if complete and content != previous else None
            previous = wait_until(written, what=f"the table file of {line}")
            copy = os.path.join(run.workdir, f"capture{number}.asm")
            shutil.copyfile(run.table_file, copy)
            report = self.irinfo(copy)
            with self.subTest(signal=line):
                found = [(t["protocol"], t["fields"]) for t in report["transmissions"]]
                self.assertEqual(found, [(protocol, fields)])


if __name__ == "__main__":
    unittest.main()
