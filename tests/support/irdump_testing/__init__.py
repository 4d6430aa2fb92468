"""What the script tests of every folder share: waiting for a condition, the
font the programs draw with, the close button of a window on X, and a
measuring microcontroller played by a pseudo-terminal.

The script tests find this package on PYTHONPATH, which CTest sets to
tests/support; a script run by hand puts that folder on sys.path itself. Its
modules: e2e (the programs driven on a screen), window_screen (a window read
from its pixels), terminal_cases and window_cases (test cases that the
terminal, the window and wine run alike), wine_session and under_wine (the
Windows programs under wine), irsim_driver (irsim as a subprocess).
"""

import ctypes
import fcntl
import os
import re
import subprocess
import sys
import termios
import time
import tty
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
# The build folder, the first argument of every script test: taken off the
# command line here, once, before unittest reads the rest (a test class to run).
BUILD_DIR = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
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


def opened_by(pid, path):
    """Whether process `pid` has the file `path` open."""
    for fd in Path("/proc/%d/fd" % pid).iterdir():
        try:
            if os.readlink(fd) == path:
                return True
        except OSError:
            pass
    return False


def font_glyphs():
    """The 256 glyphs of the programs' font, each as its 16 rows of 8 bits."""
    text = FONT_HEADER.read_text()
    body = text[text.index("kVgaFont"):]
    values = [int(v, 16) for v in re.findall(r"0x([0-9a-fA-F]{2})", body)]
    assert len(values) >= 256 * 16, len(values)
    return [tuple(values[i * 16:(i + 1) * 16]) for i in range(256)]


def send_close_request(display, window):
    """Sends WM_DELETE_WINDOW, as a window manager does for the close button."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    assert connection, "cannot open the display"
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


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

    def trickle(self):
        """Starts a program that sends a duration of 16 counts 1920 times a
        second, four at a time every 2 ms, as a full 38400 baud line brings
        them through a USB adapter, for as long as it runs. The caller kills it."""
        script = ("import os, time\n"
                  "while True:\n"
                  "    os.write(1, b'\\x00\\x10' * 4)\n"
                  "    time.sleep(0.002)\n")
        return subprocess.Popen([sys.executable, "-c", script], stdout=self.master,
                                stderr=subprocess.DEVNULL)

    def opened_by(self, pid):
        """Whether process `pid` holds the port open."""
        return opened_by(pid, self.slave_path)

    def unplug(self):
        """Ends the line as a pulled-out adapter does: its device is gone for
        good. The link leads nowhere rather than to the closed pty's name,
        which the next pseudo-terminal opened on this machine (another test's
        microcontroller) takes over; so the link goes first."""
        os.remove(self.link)
        os.symlink(os.path.join(self.config_home, "irdump", "unplugged"), self.link)
        self.close()

    def close(self):
        """Closes both ends, once: by a second call their numbers may belong
        to other files of this process."""
        ends, self.master, self.slave = (self.master, self.slave), None, None
        for fd in ends:
            if fd is None:
                continue
            try:
                os.close(fd)
            except OSError:
                pass
