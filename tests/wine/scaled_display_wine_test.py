"""The GDI window on a display scaled to 200 % under wine: the program is
aware of the scale, so its window is twice the size, and the picture in it
is the surface with each pixel a sharp square of 2 x 2."""

import subprocess
import unittest

from irdump_testing import under_wine
from irdump_testing.under_wine import UnderWine, session, tearDownModule  # noqa: F401
from irdump_testing.e2e import PORT_PROMPT, wait_until
from irdump_testing.window_screen import decode, screenshot

WIDTH, HEIGHT = 800, 600
FACTOR = 2


def setUpModule():
    # Room for the doubled window and its frame.
    under_wine.setUpModule(display_size=(2048, 1536), dpi=96 * FACTOR)


def window_size(screen):
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(screen.window)],
                              env=session().env, capture_output=True, text=True).stdout
    values = dict(line.split("=") for line in geometry.split())
    return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


def scaled_down(pixels, factor):
    """The surface behind a picture scaled by `factor`, and whether every
    block of factor x factor pixels is of one colour."""
    row_bytes = WIDTH * factor * 3
    surface, sharp = bytearray(), True
    for y in range(HEIGHT):
        rows = [pixels[(y * factor + dy) * row_bytes:][:row_bytes] for dy in range(factor)]
        sharp = sharp and all(row == rows[0] for row in rows)
        # Each channel of the block's first pixel, and of its others.
        channels = [[rows[0][dx * 3 + c::factor * 3] for c in range(3)] for dx in range(factor)]
        sharp = sharp and all(other == channels[0] for other in channels)
        row = bytearray(WIDTH * 3)
        for c in range(3):
            row[c::3] = channels[0][c]
        surface += row
    return bytes(surface), sharp


class ScaledDisplayUnderWine(UnderWine, unittest.TestCase):
    def test_the_window_is_scaled_by_a_whole_factor_and_stays_sharp(self):
        with self.start("irdump") as run:
            wait_until(lambda: window_size(run.screen) == (WIDTH * FACTOR, HEIGHT * FACTOR),
                       30, "the window at twice the size")

            def prompt_shown():
                surface, sharp = scaled_down(screenshot(session().display, run.screen.window),
                                             FACTOR)
                return sharp and decode(surface)[0][0] == PORT_PROMPT.rstrip()
            wait_until(prompt_shown, 30, "the prompt, drawn sharp at twice the size")


if __name__ == "__main__":
    unittest.main()
