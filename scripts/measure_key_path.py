#!/usr/bin/env python3
"""The key's way to irdump's main thread, against its floor in the same run.

tests/key_path_posix_probe opens the screen as irdump does and waits as
irdump's capture waits when no byte comes (the serial port's wait, woken by
the key listener); it reports the time each key reached its main thread.
The key is a space, the key that ends a capture.

  terminal  the probe on a pseudo-terminal that is its controlling terminal;
            each space is written to the terminal's master end. Floor: the
            probe's --bare form on the same kind of terminal, a thread that
            reads the terminal and hands the byte to the main thread through
            a pipe (two wake-ups, as the program's path has).
  window    the probe in an SDL window under Xvfb; each space is sent to the
            X server as a key press (XTEST). Floor: tests/bare_keys_sdl_probe,
            an SDL window whose event thread hands the key to the main thread
            through a pipe.

The time of a key is taken just before it is sent and when the main thread
has it (CLOCK_MONOTONIC on both sides). Rounds of the program and of its
floor alternate, so that both meet the same machine. Printed: each round's
minimum and median latency, and at the end the ratio of the medians over all
rounds, min and median (goal: the key's way costs little beyond its floor).

Run by hand: python3 scripts/measure_key_path.py [build dir] [--rounds N]
[--keys N] [--screens terminal,window]
"""

import argparse
import ctypes
import fcntl
import os
import shutil
import statistics
import struct
import subprocess
import sys
import termios
import threading
import time
from pathlib import Path

# The test package takes the first argument as a test's build folder when
# it is imported; the arguments are kept for this script's own parser.
ARGUMENTS = sys.argv[1:]
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "support"))
from irdump_testing import wait_until  # noqa: E402
from irdump_testing.window_screen import Xvfb  # noqa: E402

KEY_GAP_SECONDS = 0.02
SETTLE_SECONDS = 0.5
DEADLINE_SECONDS = 20


class Reports:
    """The probe's report lines, read from a pipe as they come."""

    def __init__(self, fd):
        self.lines = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.collect, args=(fd,), daemon=True)
        self.thread.start()

    def collect(self, fd):
        with os.fdopen(fd, "r") as reports:
            for line in reports:
                with self.lock:
                    self.lines.append(line.strip())

    def arrivals(self):
        with self.lock:
            return [int(line.split()[0]) for line in self.lines if line != "ready"]

    def ready(self):
        with self.lock:
            return "ready" in self.lines


def drain(fd):
    """Reads what the probe draws on its terminal, as a terminal emulator would."""
    def read_all():
        while True:
            try:
                if not os.read(fd, 65536):
                    return
            except OSError:
                return
    threading.Thread(target=read_all, daemon=True).start()


def send_keys(send, count):
    sent = []
    for _ in range(count):
        time.sleep(KEY_GAP_SECONDS)
        sent.append(time.monotonic_ns())
        send()
    return sent


def measure(command, env, send_space, send_quit, keys, terminal=None):
    """Latencies in microseconds of `keys` spaces through one probe run;
    "{fd}" in `command` stands for the descriptor the probe reports to, and
    `terminal`, when given, is the slave end that becomes its terminal."""
    read_end, write_end = os.pipe()

    def become_terminal():
        os.setsid()
        fcntl.ioctl(terminal, termios.TIOCSCTTY, 0)

    io = subprocess.DEVNULL if terminal is None else terminal
    probe = subprocess.Popen([part.replace("{fd}", str(write_end)) for part in command],
                             env=env, pass_fds=(write_end,), stdin=io, stdout=io, stderr=io,
                             preexec_fn=None if terminal is None else become_terminal)
    os.close(write_end)
    reports = Reports(read_end)
    try:
        wait_until(reports.ready, what="the probe's ready", timeout=DEADLINE_SECONDS)
        time.sleep(SETTLE_SECONDS)
        sent = send_keys(send_space, keys)
        wait_until(lambda: len(reports.arrivals()) >= keys, what="every key's arrival",
                   timeout=DEADLINE_SECONDS)
        send_quit()
        probe.wait(timeout=DEADLINE_SECONDS)
        return [(arrived - before) / 1000 for before, arrived in zip(sent, reports.arrivals())]
    finally:
        if probe.poll() is None:
            probe.kill()
            probe.wait()


def on_terminal(build, bare, keys):
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 37, 100, 0, 0))
    drain(master)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(TERM="xterm", LANG="C.UTF-8")
    command = [str(build / "tests" / "key_path_posix_probe"), "{fd}"]
    try:
        return measure(command + (["--bare"] if bare else []), env,
                       lambda: os.write(master, b" "), lambda: os.write(master, b"q"), keys,
                       terminal=slave)
    finally:
        os.close(slave)
        os.close(master)


class XKeys:
    """Key presses sent to the X server through XTEST, as a keyboard would."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("no connection to " + display)

    def press(self, name):
        keycode = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name))
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 1, 0)
        self.x11.XFlush(self.display)
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 0, 0)
        self.x11.XFlush(self.display)


def in_window(build, bare, keys, display, x_keys):
    env = dict(os.environ, DISPLAY=display)
    name = "bare_keys_sdl_probe" if bare else "key_path_posix_probe"
    title = "bare_keys" if bare else "key_path"
    focused = threading.Event()

    def focus_when_shown():
        subprocess.run(["xdotool", "search", "--sync", "--name", "^" + title + "$",
                        "windowfocus", "--sync"], env=env, capture_output=True,
                       timeout=DEADLINE_SECONDS)
        focused.set()
    threading.Thread(target=focus_when_shown, daemon=True).start()

    def press(key):
        def send():
            focused.wait(DEADLINE_SECONDS)
            x_keys.press(key)
        return send
    return measure([str(build / "tests" / name), "{fd}"], env, press(b"space"), press(b"q"),
                   keys)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keys", type=int, default=40)
    parser.add_argument("--screens", default="terminal,window")
    args = parser.parse_args(ARGUMENTS)
    build = Path(args.build).resolve()
    screens = args.screens.split(",")
    xvfb = None
    try:
        if "window" in screens:
            for tool in ("Xvfb", "xdotool"):
                if shutil.which(tool) is None:
                    sys.exit(tool + " is needed for the window")
            xvfb = Xvfb(1024, 768)
            display = xvfb.display
            x_keys = XKeys(display)
        for screen in screens:
            ratios = []
            print(screen + ": latency of a space to the main thread, in microseconds")
            for round_number in range(1, args.rounds + 1):
                figures = {}
                for bare in (False, True):
                    if screen == "terminal":
                        latencies = on_terminal(build, bare, args.keys)
                    else:
                        latencies = in_window(build, bare, args.keys, display, x_keys)
                    figures[bare] = (min(latencies), statistics.median(latencies))
                ratio = figures[False][1] / figures[True][1]
                ratios.append(ratio)
                print(f"  round {round_number}: program min {figures[False][0]:.0f} median "
                      f"{figures[False][1]:.0f}, floor min {figures[True][0]:.0f} median "
                      f"{figures[True][1]:.0f}, ratio of medians {ratio:.2f}")
            print(f"  ratio of medians: min {min(ratios):.2f}, median "
                  f"{statistics.median(ratios):.2f}")
    finally:
        if xvfb is not None:
            xvfb.close()


if __name__ == "__main__":
    main()
