"""The end-to-end cases of both programs once more in a real window under
Xvfb: keys typed with xdotool, the screen read back from the window's pixels."""

import os
import subprocess
import unittest

from irdump_testing import terminal_cases as cases
from irdump_testing.e2e import BUILD_DIR, raw_counts_for_stored
from irdump_testing.window_screen import ProgramWindow, Xvfb, decode, screenshot


class WindowProgram(ProgramWindow):
    """A program started in its own window on the display."""

    def __init__(self, display, command, cwd, env):
        env = {**os.environ, **env, "DISPLAY": display, "WAYLAND_DISPLAY": ""}
        env.pop("SDL_VIDEODRIVER", None)
        # The desktop's graphics libraries keep memory until the process ends;
        # leaks of the program itself are the unit tests' matter.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.stdout_file = os.path.join(cwd, ".stdout")
        with open(self.stdout_file, "wb") as stdout:
            process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                       stdout=stdout, stderr=subprocess.DEVNULL)
        super().__init__(display, process, os.path.basename(command[0]))

    def printed_lines(self):
        """What the program wrote to standard output."""
        with open(self.stdout_file) as f:
            return f.read().splitlines()


class InTheWindow:
    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.close()

    def make_screen(self, command, cwd, env):
        return WindowProgram(self.xvfb.display, command, cwd, env)


class WorkedExampleInTheWindow(InTheWindow, cases.WorkedExample):
    def test_colours_and_the_window_closing_with_the_program(self):
        with self.start("irdump") as run:
            run.start_capture()
            run.micro.send_counts(raw_counts_for_stored(cases.EXAMPLE, corrected=True))
            run.screen.wait_for("." * len(cases.EXAMPLE))
            run.screen.type(" ")
            run.wait_for_results()
            rows, colours = decode(screenshot(self.xvfb.display))
            # Each token's row and indices are drawn in colour 14 - index.
            self.assertEqual([colours[1 + i][1] for i in range(4)], [14, 13, 12, 11])
            sequence = colours[rows.index(cases.SEQUENCE)]
            self.assertEqual([sequence[c] for c in (0, 2, 5, 7)], [10, 11, 12, 14])
            run.screen.key("Escape")
            self.assertEqual(run.screen.exit_code(), 0)
            self.assertFalse(run.screen.window_is_open())

    def test_a_remote_control_frame_for_the_readme_picture(self):
        # One NEC frame: leader, 32 bits (address 0x59, command 0x16), stop mark.
        bits = [(0x59 >> i) & 1 for i in range(8)] + [(~0x59 >> i) & 1 for i in range(8)]
        bits += [(0x16 >> i) & 1 for i in range(8)] + [(~0x16 >> i) & 1 for i in range(8)]
        frame = [65300, 282, 140] + [d for b in bits for d in (18, 53 if b else 17)] + [18]
        with self.start("irdump") as run:
            run.start_capture()
            run.micro.send_counts(raw_counts_for_stored(frame, corrected=True))
            run.screen.wait_for("." * len(frame))
            run.screen.type(" ")
            run.wait_for_results()
            # Marks and zero spaces share one token; the restart value stands apart.
            self.assertTrue(run.read_table_file().startswith(b"IR_Tab:\t.db  24, 59, 146, 2\r\n"))
            self.assertEqual(run.screen.rows()[4][1:], "3     282        9.0 mS")
            picture = os.path.join(BUILD_DIR, "irdump-window.png")
            subprocess.run(["import", "-display", self.xvfb.display, "-window", "root", picture],
                           check=True)


class PromptsInTheWindow(InTheWindow, cases.Prompts):
    pass


class CaptureInTheWindow(InTheWindow, cases.Capture):
    pass


class CursorInTheWindow(InTheWindow, cases.LineEditorCursor):
    pass


if __name__ == "__main__":
    unittest.main()
