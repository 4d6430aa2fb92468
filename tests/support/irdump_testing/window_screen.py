"""Reads the text screen back out of a real window under Xvfb.

Xvfb runs with a screen of exactly 800 x 600 pixels and no window manager,
so the centred window covers it. A screenshot is cut into the 100 x 37 cells
of 8 x 16 pixels, and each cell is matched against the glyphs of the font
table that the program itself is built with.
"""

import os
import subprocess

from irdump_testing.e2e import Screen
from irdump_testing import font_glyphs, wait_until

WIDTH, HEIGHT = 800, 600
COLUMNS, ROWS = 100, 37
VGA_COLOURS = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
               (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
               (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]


def load_font():
    glyphs = font_glyphs()
    lookup = {}
    for code in range(255, -1, -1):  # where glyphs look alike, the lowest code wins...
        lookup[glyphs[code]] = code
    lookup[glyphs[32]] = 32  # ...but a blank cell reads as a blank
    return lookup


GLYPH_CODES = load_font()
# The line editor's cursor: scan lines 13 and 14 of its cell, over the glyph.
CURSOR_LINES = (13, 14)


def without_cursor(bits):
    return tuple(0 if y in CURSOR_LINES else line for y, line in enumerate(bits))


def load_glyphs_under_cursor():
    glyphs = font_glyphs()
    lookup = {}
    for code in range(255, -1, -1):
        lookup[without_cursor(glyphs[code])] = code
    lookup[without_cursor(glyphs[32])] = 32
    return lookup


GLYPH_CODES_UNDER_CURSOR = load_glyphs_under_cursor()


class Xvfb:
    """A private X server, by default of 800 x 600 pixels."""

    def __init__(self, width=WIDTH, height=HEIGHT):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.display = ":" + pipe.readline().strip()

    def env(self):
        return {"DISPLAY": self.display}

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def screenshot(display, window="root"):
    """The pixels of the screen (or of one window) as a bytes object of RGB triples."""
    result = subprocess.run(["import", "-display", display, "-window", str(window), "-depth", "8",
                             "rgb:-"], check=True, capture_output=True)
    return result.stdout


def decode(pixels):
    """The 37 text rows and the colour index of each cell's glyph (None when blank)."""
    rows, colours = [], []
    for row in range(ROWS):
        text, row_colours = [], []
        for column in range(COLUMNS):
            code, colour = decode_cell(pixels, row, column)
            text.append(chr(code) if 32 <= code < 127 else "?")
            row_colours.append(colour)
        rows.append("".join(text).rstrip())
        colours.append(row_colours)
    return rows, colours


def cell_bits(pixels, row, column):
    """The set pixels of each of a cell's 16 lines, and the colour of its glyph."""
    bits, colour = [], None
    for y in range(16):
        offset = ((row * 16 + y) * WIDTH + column * 8) * 3
        line = 0
        for x in range(8):
            rgb = tuple(pixels[offset + x * 3:offset + x * 3 + 3])
            if rgb != (0, 0, 0):
                line |= 0x80 >> x
                colour = VGA_COLOURS.index(rgb) if rgb in VGA_COLOURS else -1
        bits.append(line)
    return tuple(bits), colour


def has_cursor(bits):
    """Scan lines 13 and 14 set across the cell, in no glyph of that shape."""
    return bits not in GLYPH_CODES and all(bits[y] == 0xFF for y in CURSOR_LINES)


def decode_cell(pixels, row, column):
    bits, colour = cell_bits(pixels, row, column)
    if has_cursor(bits):
        return GLYPH_CODES_UNDER_CURSOR.get(without_cursor(bits), 0x3F), colour
    return GLYPH_CODES.get(bits, 0x3F), colour


def cursor_cells(pixels):
    """The cells that show the line editor's cursor."""
    return [(row, column) for row in range(ROWS) for column in range(COLUMNS)
            if has_cursor(cell_bits(pixels, row, column)[0])]


def find_window(display, name, timeout=10.0):
    """The window of that name once it is shown (a window not yet mapped has
    no pixels to read)."""
    env = dict(os.environ, DISPLAY=display)

    def search():
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                env=env, capture_output=True, text=True)
        return result.stdout.split()[0] if result.returncode == 0 and result.stdout else None
    return wait_until(search, timeout, f"the window {name}")


class WindowScreen(Screen):
    """A program in a real window; keys typed with xdotool, text read from pixels."""

    ENTER = "Return"

    def __init__(self, display, window):
        self.display = display
        self.window = window
        self.env = dict(os.environ, DISPLAY=display)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=self.env,
                       capture_output=True)

    def pixels(self):
        return screenshot(self.display)

    def rows(self):
        return decode(self.pixels())[0]

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], env=self.env, check=True)

    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "20", *names], env=self.env, check=True)


class ProgramWindow(WindowScreen):
    """A program's process and its window, found by the window's title."""

    def __init__(self, display, process, title, timeout=10.0):
        self.process = process
        self.title = title
        super().__init__(display, find_window(display, title, timeout=timeout))

    def exit_code(self, timeout=10.0):
        return self.process.wait(timeout=timeout)

    def window_is_open(self):
        result = subprocess.run(["xdotool", "search", "--name", f"^{self.title}$"],
                                env=self.env, capture_output=True)
        return result.returncode == 0

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        # The X server takes a killed program's window away only once it
        # sees the connection closed: until then the next program of that
        # name would find this window, take the keys to it and lose them.
        wait_until(lambda: not self.window_is_open(), 10, "the window to close")
