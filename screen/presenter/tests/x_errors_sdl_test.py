"""The X errors that the SDL window lets pass, on a private Xvfb: the
BadWindow answer to an event sent to a window that is gone, and no other."""

import os
import subprocess
import unittest

from irdump_testing import BUILD_DIR
from irdump_testing.window_cases import without_leak_checks
from irdump_testing.window_screen import Xvfb

PROBE = os.path.join(BUILD_DIR, "tests", "x_errors_sdl_probe")


class LateWakeUpTest(unittest.TestCase):
    def test_only_the_late_wake_up_passes(self):
        xvfb = Xvfb()
        self.addCleanup(xvfb.close)
        # Xlib's handler ends the probe with its display still open.
        env = dict(os.environ, DISPLAY=xvfb.display,
                   ASAN_OPTIONS=without_leak_checks(os.environ.get("ASAN_OPTIONS")))
        result = subprocess.run([PROBE], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(result.stdout, "the late wake-up passed\n")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("BadWindow", result.stderr)
        self.assertIn("X_MapWindow", result.stderr)
        self.assertNotIn("X_SendEvent", result.stderr)


if __name__ == "__main__":
    unittest.main()
