"""irdump and irdump-fixtol end to end on the terminal screen, with a
pseudo-terminal playing the measuring microcontroller. The cases are in the
test support, which the window and wine run as well."""

import unittest

from irdump_testing.terminal_cases import Capture, Prompts, WorkedExample  # noqa: F401

if __name__ == "__main__":
    unittest.main()
