"""What the script tests of every folder share: waiting for a condition, the
font the programs draw with, and a measuring microcontroller played by a
pseudo-terminal.

The script tests find this module on PYTHONPATH, which CTest sets; a script
run by hand puts this folder on sys.path itself.
"""

import fcntl
import os
import re
import subprocess
import sys
import termios
import time
import tty
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FONT_HEADER = ROOT / "screen" / "vga_font.h"
DEADLINE_SECONDS = 15.0


def wait_until(predicate, timeout=DEADLINE_SECONDS, what="condition", show=None):
    """Polls `predicate` until it returns something true and returns that;
    fails after `timeout` seconds, with what `show()` gives, if anything."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            seen = "; last seen:\n%s" % show() if show else ""
            raise AssertionError("timed out waiting for %s%s" % (what, seen))
        time.sleep(0.02)


def font_glyphs():
    """The 256 glyphs of the programs' font, each as its 16 rows of 8 bits."""
    text = FONT_HEADER.read_text()
    body = text[text.index("kVgaFont"):]
    values = [int(v, 16) for v in re.findall(r"0x([0-9a-fA-F]{2})", body)]
    assert len(values) >= 256 * 16, len(values)
    return [tuple(values[i * 16:(i + 1) * 16]) for i in range(256)]


class Microcontroller:
    """A pseudo-terminal linked as COM<port> in `config_home`/irdump, playing
    the measuring microcontroller. Both ends stay open here, so the line never
    hangs up while a program has it."""

    def __init__(self, config_home, port):
        self.master, self.slave = os.openpty()
        tty.setraw(self.master)
        tty.setraw(self.slave)
        self.slave_path = os.ttyname(self.slave)
        self.config_home = config_home
        folder = os.path.join(config_home, "irdump")
        os.makedirs(folder, exist_ok=True)
        self.link = os.path.join(folder, f"COM{port}")
        os.symlink(self.slave_path, self.link)

    def send(self, data):
        view = memoryview(data)
        while view:
            written = os.write(self.master, view)
            view = view[written:]

    def send_counts(self, counts):
        """Each count as the microcontroller sends it: high byte first."""
        self.send(b"".join(bytes([(c >> 8) & 0xFF, c & 0xFF]) for c in counts))

    def waiting_bytes(self):
        count = fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0")
        return int.from_bytes(count, sys.byteorder)

    def wait_until_read(self, timeout=10.0):
        """Waits until the program has taken every byte sent so far."""
        wait_until(lambda: self.waiting_bytes() == 0, timeout, "the program to read the bytes")

    def flood(self):
        """Starts a program that sends zero bytes for as long as it runs, each
        write waiting only until the line has room: a stream that does not
        pause. The caller kills it."""
        return subprocess.Popen(["cat", "/dev/zero"], stdout=self.master,
                                stderr=subprocess.DEVNULL)

    def opened_by(self, pid):
        """Whether process `pid` holds the port open."""
        for fd in Path("/proc/%d/fd" % pid).iterdir():
            try:
                if os.readlink(fd) == self.slave_path:
                    return True
            except OSError:
                pass
        return False

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
