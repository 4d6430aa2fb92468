"""The window's own test cases, which the SDL window (window_sdl_test.py)
and the GDI window under wine run alike. Each test starts its own Xvfb and
window_sdl_probe, types with xdotool, reads the key codes the probe writes and
compares screenshots with the surface the probe dumps, with the font and with
the palette.
"""

import contextlib
import ctypes
import ctypes.util
import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from irdump_testing import BUILD_DIR, font_glyphs, send_close_request, wait_until

BUILD = Path(BUILD_DIR)
PROBE = BUILD / "tests" / "window_sdl_probe"
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768
DEADLINE = 15.0


@contextlib.contextmanager
def spare_key_mapped(display, keysym_name):
    """Maps a keycode that has no keysym to `keysym_name` while the block runs."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    connection = ctypes.c_void_p(x11.XOpenDisplay(display.encode()))
    low, high, per_code = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(connection, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    keysyms = x11.XGetKeyboardMapping(connection, ctypes.c_ubyte(low.value), count,
                                      ctypes.byref(per_code))
    spare = next(low.value + i for i in range(count)
                 if not any(keysyms[i * per_code.value + j] for j in range(per_code.value)))

    def map_spare(keysym):
        x11.XChangeKeyboardMapping(connection, spare, 1, (ctypes.c_ulong * 1)(keysym), 1)
        x11.XSync(connection, 0)
    map_spare(x11.XStringToKeysym(keysym_name.encode()))
    try:
        yield
    finally:
        map_spare(0)
        x11.XCloseDisplay(connection)


def ext(scan):
    return scan * 256 + 255


def without_leak_checks(asan_options):
    """The X, GL and D-Bus libraries that SDL loads keep memory to the end, and
    SDL unloads most of them before the leak check runs, so that their reports
    cannot be told apart by library: leak checks stay with the unit tests."""
    return ":".join(filter(None, [asan_options, "detect_leaks=0"]))


def read_ppm(data):
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    assert match, data[:20]
    width, height = int(match.group(1)), int(match.group(2))
    pixels = data[match.end():]
    assert len(pixels) == width * height * 3
    return width, height, pixels


class Image:
    def __init__(self, data):
        self.width, self.height, self.pixels = read_ppm(data)

    def rgb(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def cell(self, row, column):
        """The 8 x 16 pixels of a text cell, row by row."""
        return [[self.rgb(column * 8 + x, row * 16 + y) for x in range(8)] for y in range(16)]


class WindowTest(unittest.TestCase):
    """One Xvfb and one probe in keys mode for each test."""

    TITLE = "irdump-fixtol"

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="window_sdl_test."))
        self.xvfb = None
        self.probe = None
        self.addCleanup(self.stop)
        self.start_xvfb()

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        self.assertTrue(number, "Xvfb gave no display number")
        self.display = ":" + number
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        self.env["DISPLAY"] = self.display
        self.env["SDL_AUDIODRIVER"] = "none"  # no such driver: the beep stays silent
        self.env["ASAN_OPTIONS"] = without_leak_checks(self.env.get("ASAN_OPTIONS"))

    def stop(self):
        for process in (self.probe, self.xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()

    def x(self, *args, timeout=DEADLINE):
        return subprocess.run(list(args), env=self.env, check=True, capture_output=True,
                              timeout=timeout).stdout.decode()

    def start_probe(self, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        self.probe = subprocess.Popen([str(PROBE), "keys", self.TITLE, str(self.dir)], env=env,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        found = self.x("xdotool", "search", "--sync", "--name", f"^{self.TITLE}$")
        self.window = int(found.split()[0])
        self.x("xdotool", "windowfocus", "--sync", str(self.window))

    def finish_probe(self):
        """Ctrl+Q ends the probe: it exits at once and the window is gone."""
        self.x("xdotool", "key", "ctrl+q")
        stdout, stderr = self.probe.communicate(timeout=DEADLINE)
        self.assertEqual(self.probe.returncode, 0, stderr.decode(errors="replace"))
        self.assertEqual(stdout, b"", "nothing goes to standard output")
        windows = subprocess.run(["xdotool", "search", "--name", f"^{self.TITLE}$"],
                                 env=self.env, capture_output=True, timeout=DEADLINE)
        self.assertEqual(windows.stdout, b"")

    def codes(self):
        path = self.dir / "keys.txt"
        return [int(line) for line in path.read_text().split()] if path.exists() else []

    def wait_for_codes(self, count):
        try:
            return wait_until(lambda: len(self.codes()) >= count, what=f"{count} key codes")
        except AssertionError as error:
            raise AssertionError(f"{error}; got {self.codes()}") from None

    def screenshot(self):
        data = subprocess.run(["import", "-window", str(self.window), "-depth", "8", "ppm:-"],
                              env=self.env, check=True, capture_output=True,
                              timeout=DEADLINE).stdout
        return Image(data)

    def expected(self):
        return Image((self.dir / "expected.ppm").read_bytes())

    def wait_for_picture(self):
        """The window shows the surface, pixel for pixel, once it has caught up."""
        def matches():
            shot = self.screenshot()
            return shot if shot.pixels == self.expected().pixels else None
        return wait_until(matches, what="the window to show the surface")

    def test_window_title_place_and_size(self):
        self.start_probe()
        self.assertEqual(self.x("xdotool", "getwindowname", str(self.window)).strip(), self.TITLE)
        info = self.x("xwininfo", "-id", str(self.window))
        self.assertRegex(info, r"Absolute upper-left X:\s+112\n")
        self.assertRegex(info, r"Absolute upper-left Y:\s+84\n")
        self.assertRegex(info, r"Width: 800\n")
        self.assertRegex(info, r"Height: 600\n")
        # Not resizable by dragging: the smallest and the largest size are the same.
        hints = self.x("xprop", "-id", str(self.window), "WM_NORMAL_HINTS")
        self.assertIn("minimum size: 800 by 600", hints)
        self.assertIn("maximum size: 800 by 600", hints)
        self.finish_probe()

    def test_window_shows_font_and_palette(self):
        self.start_probe()
        shot = self.wait_for_picture()
        self.assertEqual((shot.width, shot.height), (800, 600))
        blocks = [(0, 0, (0, 0, 170)), (0, 1, (0, 0, 170)), (0, 2, (170, 0, 0)),
                  (0, 3, (170, 0, 0)), (0, 4, (255, 255, 85)), (0, 5, (255, 255, 85)),
                  (36, 99, (85, 255, 85)), (0, 6, (0, 0, 0)), (20, 50, (0, 0, 0))]
        for row, column, colour in blocks:
            self.assertEqual(shot.cell(row, column), [[colour] * 8] * 16, (row, column))
        font = font_glyphs()
        text = b"Hallo \x84\x94\x81\xe1 AZaz09"
        white, black = (255, 255, 255), (0, 0, 0)
        for column, code in enumerate(text):
            glyph = [[white if bits & (0x80 >> x) else black for x in range(8)]
                     for bits in font[code]]
            self.assertEqual(shot.cell(1, column), glyph, f"character {code} in column {column}")
        # The pixel rows below the text grid keep the colour of the clear.
        self.assertEqual({shot.rgb(x, y) for x in range(800) for y in range(592, 600)}, {black})
        self.finish_probe()

    def test_changes_show_when_sdl_has_no_event_type_left(self):
        self.start_probe({"WINDOW_SDL_PROBE_NO_USER_EVENTS": "1"})
        self.x("xdotool", "key", "--delay", "30", "a", "b")
        self.wait_for_codes(2)
        self.wait_for_picture()
        self.finish_probe()

    def test_keys_reach_the_queue_as_pc_keyboard_codes(self):
        self.start_probe()
        self.x("xdotool", "type", "--delay", "30", "aZ1 ")
        # xdotool types a character of no key by mapping a spare key to it for
        # a moment: give a loaded machine time to read the mapping before it
        # is undone.
        self.wait_for_codes(4)
        # A character of no key of the layout: xdotool would map a spare key
        # to it only for a moment, and a loaded program may read the map once
        # it is undone. Here the spare key stays mapped until its code came.
        with spare_key_mapped(self.display, "adiaeresis"):
            self.x("xdotool", "key", "adiaeresis")
            self.wait_for_codes(5)
        keys = [("Left", ext(75)), ("Right", ext(77)), ("Up", ext(72)), ("Down", ext(80)),
                ("Home", ext(71)), ("End", ext(79)), ("Prior", ext(73)), ("Next", ext(81)),
                ("Insert", ext(82)), ("Delete", ext(83)), ("Escape", 27), ("Return", 13),
                ("KP_Enter", 13), ("BackSpace", 8), ("Tab", 9), ("F1", ext(59)),
                ("shift+F1", ext(84)), ("ctrl+F1", ext(94)), ("F2", ext(60)), ("F12", ext(134)),
                ("alt+x", ext(45)), ("alt+1", ext(120)), ("ctrl+a", 1), ("ctrl+Left", ext(115)),
                ("Alt_L", None), ("alt+F4", 27647)]
        self.x("xdotool", "key", "--delay", "30", *[name for name, _ in keys])
        expected = [97, 90, 49, 32, 132] + [code for _, code in keys if code is not None]
        self.wait_for_codes(len(expected))
        # F2 made the probe beep without a sound device; the window went on.
        self.assertEqual(self.codes(), expected)
        self.wait_for_picture()
        self.finish_probe()

    def test_close_request_queues_a_key_and_the_window_stays(self):
        self.start_probe()
        send_close_request(self.display, self.window)
        self.wait_for_codes(1)
        self.x("xdotool", "key", "k")
        self.wait_for_codes(2)
        self.assertEqual(self.codes(), [27647, 107])
        self.wait_for_picture()
        self.finish_probe()

    def test_alt_enter_queues_nothing_and_comes_back_to_the_window(self):
        self.start_probe()
        self.x("xdotool", "key", "--delay", "100", "alt+Return", "alt+Return", "b")
        self.wait_for_codes(1)
        self.assertEqual(self.codes(), [98])
        info = self.x("xwininfo", "-id", str(self.window))
        self.assertRegex(info, r"Width: 800\n")
        self.wait_for_picture()
        self.finish_probe()

    def test_german_layout_umlauts_and_altgr(self):
        self.x("setxkbmap", "-display", self.display, "de")
        self.start_probe()
        # AltGr+Q is @ and AltGr+E the euro sign, which has no code page 437 form.
        self.x("xdotool", "key", "--delay", "30", "adiaeresis", "shift+odiaeresis", "ssharp",
               "z", "ISO_Level3_Shift+q", "ISO_Level3_Shift+e", "alt+z", "ctrl+z")
        expected = [132, 153, 225, 122, 64, ext(44), 26]
        self.wait_for_codes(len(expected))
        self.assertEqual(self.codes(), expected)
        self.finish_probe()

    def test_beep_is_a_quarter_second_of_1000_hz(self):
        tone = self.dir / "beep.raw"
        self.start_probe({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(tone)})
        self.x("xdotool", "key", "F2")
        rate = 48000

        def sounded():
            if not tone.exists():
                return None
            data = tone.read_bytes()
            samples = [int.from_bytes(data[i:i + 2], sys.byteorder, signed=True)
                       for i in range(0, len(data) - 1, 2)]
            sounding = [s for s in samples if s != 0]
            # Written once the silence after the tone follows it.
            return sounding if len(sounding) >= rate // 4 and samples[-1] == 0 else None

        sounding = wait_until(sounded, what="the beep")
        self.assertEqual(len(sounding), rate // 4)
        runs = [1]
        for previous, sample in zip(sounding, sounding[1:]):
            if (previous > 0) == (sample > 0):
                runs[-1] += 1
            else:
                runs.append(1)
        self.assertEqual(runs, [rate // 1000 // 2] * 500)  # 1000 Hz square wave
        self.finish_probe()
