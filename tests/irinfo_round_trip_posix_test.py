"""Round trips of every coding that irinfo knows: irsim replays a Flipper
Zero file of one frame per coding (the newer codings as the remotes
library encodes them) into irdump (and irdump-fixtol) through a
pseudo-terminal, one frame per capture, and irinfo names the coding, address
and command of each IR_Dump.asm that comes out. A NEC frame written in each
of the other replay formats takes the same road."""

import contextlib
import json
import os
import shutil
import subprocess
import sys
import unittest

from irdump_testing.e2e import BUILD_DIR, CAPTURE_MESSAGE, Run, wait_until

from irdump_testing.irsim_driver import Irsim, find_irsim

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


def encoded(protocol, **fields):
    """A coding's frame as the remotes library's encoders build it."""
    probe = os.path.join(BUILD_DIR, "tests", "frames_probe")
    args = [probe, protocol] + [f"{name}={value}" for name, value in fields.items()]
    output = subprocess.run(args, check=True, capture_output=True, text=True, timeout=20).stdout
    return [int(d) for d in output.split()]


def coding(name, protocol, shown, **fields):
    """A raw signal of the encoded frame, and the fields irinfo shows of it."""
    return raw(name, encoded(protocol, **fields)), protocol, {**fields, **shown}


# The codings beyond the first ten, each with every field it shows.
MORE_CODINGS = [
    coding("dish", "Dish Network", {}, address=0x11, subdevice=3, command=0x2A),
    coding("nec42", "NEC42", {}, address=0x1ABC, command=0x5D),
    coding("nec42ext", "NEC42 extended", {}, address=0x2345678, command=0xBEEF),
    coding("thomson", "Thomson", {}, address=9, command=0x55, toggle=1),
    coding("sharp", "Sharp", {}, address=0x13, command=0xA7),
    coding("denon", "Denon", {}, address=2, command=0x3C),
    coding("recs80", "RECS80", {}, address=5, command=0x21, toggle=1),
    coding("rca", "RCA", {}, address=0xF, command=0x54),
    coding("panasonicold", "Panasonic old", {}, address=0x1C, command=0x2D),
    coding("mce", "MCE", {}, subdevice=4, address=0x0F, command=0x0D, toggle=1),
    coding("rc6620", "RC6-6-20", {"toggle": 0}, address=0xC0, subdevice=0xA, command=0x5C),
    coding("rc5x", "RC5x", {"toggle": 0}, address=0x10, command=0x4C, extra=0x21),
    coding("blaupunkt", "Blaupunkt", {}, address=5, command=0x2B),
    coding("proton", "Proton", {}, address=0x81, command=0x18),
    coding("gicable", "G.I. Cable", {}, address=6, command=0x9E),
    coding("mitsubishi", "Mitsubishi", {}, address=0x47, command=0x81),
    coding("nokia32", "Nokia32", {}, address=0x26, subdevice=0x99, extra=0x55, command=0xC3,
           toggle=1),
    coding("directv", "DirecTV", {}, address=0xC, command=0x8B),
    coding("f12", "F12", {}, address=5, subdevice=1, command=0x3A),
    coding("samsung36", "Samsung36", {}, address=0x0E, subdevice=0x0E, extra=1, command=0x71),
    coding("bose", "Bose", {}, command=0xD5),
    coding("lg", "LG", {}, address=0x88, command=0x0C30),
    coding("lg2", "LG2", {}, address=0x88, command=0x13F4),
]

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
] + MORE_CODINGS


NEC_FRAME = pulse_distance([9000, 4500], 560, 560, 1690,
                           lsb_first(0x04, 8) + lsb_first(0xFB, 8) + lsb_first(0x08, 8) +
                           lsb_first(0xF7, 8))
PRONTO_PERIOD_US = 0x6D * 0.241246


def pronto(durations):
    words = [round(d / PRONTO_PERIOD_US) for d in durations] + [round(40000 / PRONTO_PERIOD_US)]
    return " ".join(f"{w:04X}" for w in [0, 0x6D, len(words) // 2, 0] + words) + "\n"


# The same NEC frame (address 0x04, command 0x08) in each of the other formats.
FORMATS = {
    "counts": " ".join(str(round((d + 3.2) / 32)) for d in NEC_FRAME) + "\n",
    "pulse": "".join(f"{'pulse' if i % 2 == 0 else 'space'} {d}\n"
                     for i, d in enumerate(skewed(NEC_FRAME))),
    "signed": " ".join(f"{'+' if i % 2 == 0 else '-'}{d}" for i, d in enumerate(NEC_FRAME)) + "\n",
    "pronto": pronto(NEC_FRAME),
    "c-array": "uint16_t rawData[67] = {" + ", ".join(str(d) for d in skewed(NEC_FRAME)) + "};\n",
    "lirc": ("begin remote\n  name tv\n  begin raw_codes\n    name KEY_POWER\n      " +
             " ".join(str(d) for d in NEC_FRAME) + "\n  end raw_codes\nend remote\n"),
}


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
                with self.replaying(run, fixture) as irsim:
                    run.start_capture("6" if program == "irdump" else None)
                    previous = None
                    for number, (_, protocol, fields) in enumerate(SIGNALS):
                        # Each opening of the port sends the next signal.
                        line = irsim.wait_for_line("signal '")
                        previous = self.capture(run, line, previous)
                        with self.subTest(signal=line):
                            self.assertEqual(self.codings(run, number), [(protocol, fields)])
                        self.print_skew(program, protocol, run, number)

    def test_every_other_format_replays_into_irdump(self):
        for name, text in FORMATS.items():
            with self.subTest(format=name), Run("irdump") as run:
                fixture = os.path.join(run.workdir, "capture.txt")
                with open(fixture, "w") as f:
                    f.write(text)
                with self.replaying(run, fixture) as irsim:
                    run.start_capture("6")
                    self.capture(run, irsim.wait_for_line(": 68 values"), None)
                    self.assertEqual(self.codings(run, 0),
                                     [("NEC", {"address": 0x04, "command": 0x08})])

    @contextlib.contextmanager
    def replaying(self, run, fixture):
        irsim = Irsim(self.irsim_program, run.config_home, "--port", str(IRSIM_PORT),
                      "--replay", fixture, "--pace", "fast")
        try:
            irsim.wait_for_line(f"type {IRSIM_PORT} at irdump's port prompt")
            run.port = IRSIM_PORT
            yield irsim
        finally:
            irsim.stop()

    def capture(self, run, line, previous):
        """Ends the capture once the values that irsim's `line` announced
        have arrived; returns the table file written for them."""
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
        return wait_until(written, what=f"the table file of {line}")

    def print_skew(self, program, protocol, run, number):
        """The receiver's skew as irinfo measures it after the trip through
        the program, the figures that the recognisers' tolerances allow for."""
        for t in self.irinfo(os.path.join(run.workdir, f"capture{number}.asm"))["transmissions"]:
            if t["mark_skew_us"] is not None:
                print(f"{program:13} {protocol:12} marks {t['mark_skew_us']:+6.1f} us, "
                      f"spaces {t['space_skew_us'] or 0:+6.1f} us", file=sys.stderr)

    def codings(self, run, number):
        """What irinfo says of each transmission of the table file just written."""
        copy = os.path.join(run.workdir, f"capture{number}.asm")
        shutil.copyfile(run.table_file, copy)
        return [(t["protocol"], t["fields"]) for t in self.irinfo(copy)["transmissions"]]


if __name__ == "__main__":
    unittest.main()
