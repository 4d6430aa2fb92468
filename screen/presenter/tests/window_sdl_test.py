"""Drives the text screen in a real window under Xvfb.

Run as: python3 window_sdl_test.py <build dir>. The window's cases are in the
test support (irdump_testing.window_cases), which the GDI window under wine
runs as well; the cases without a display are here.
"""

import os
import subprocess
import unittest

from irdump_testing.window_cases import DEADLINE, PROBE, WindowTest, without_leak_checks  # noqa: F401


class NoDisplayTest(unittest.TestCase):
    def which(self, **env):
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        base["ASAN_OPTIONS"] = without_leak_checks(base.get("ASAN_OPTIONS"))
        result = subprocess.run([str(PROBE), "which"], env=dict(base, **env), capture_output=True,
                                timeout=DEADLINE)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"", "no noise on the terminal")
        return result.stdout.decode().strip()

    def test_no_display_opens_no_window(self):
        # SDL alone would fall back to its offscreen driver, which shows nothing;
        # empty variables count as unset.
        self.assertEqual(self.which(), "none")
        self.assertEqual(self.which(DISPLAY="", WAYLAND_DISPLAY="", SDL_VIDEODRIVER=""), "none")

    def test_a_driver_the_user_asks_for_is_used(self):
        self.assertEqual(self.which(SDL_VIDEODRIVER="offscreen"), "window")


if __name__ == "__main__":
    unittest.main()
