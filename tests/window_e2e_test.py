"""irdump and irdump-fixtol end to end in a real window under Xvfb: keys
typed with xdotool, the screen read back from the window's pixels."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from irdump_e2e import (CAPTURE_MESSAGE, EXAMPLE, EXAMPLE_FILE, PORT_PROMPT, SEQUENCE, TABLE_ROWS,
                        TOLERANCE_PROMPT, UNDERSCORES, Microcontroller, raw_counts_for_stored)
from window_screen import WindowScreen, Xvfb, decode, find_window, screenshot

BUILD_DIR = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
PORT = 5


class WindowRun:
    def __init__(self, xvfb, program):
        self.workdir = tempfile.mkdtemp(prefix="irdump-window-")
        config_home = os.path.join(self.workdir, "config")
        self.micro = Microcontroller(config_home, PORT)
        env = dict(os.environ, XDG_CONFIG_HOME=config_home, HOME=self.workdir, **xvfb.env())
        env.pop("SDL_VIDEODRIVER", None)
        # The desktop's graphics libraries keep memory until the process ends;
        # leaks of the program itself are the unit tests' matter.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.process = subprocess.Popen([os.path.join(BUILD_DIR, program)], cwd=self.workdir,
                                        env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.screen = WindowScreen(xvfb.display, find_window(xvfb.display, program))

    def read_table_file(self):
        with open(os.path.join(self.workdir, "IR_Dump.asm"), "rb") as f:
            return f.read()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        self.micro.close()
        shutil.rmtree(self.workdir, ignore_errors=True)


class Window(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.close()

    def test_worked_example_in_the_window(self):
        for program in ("irdump", "irdump-fixtol"):
            with self.subTest(program=program):
                run = WindowRun(self.xvfb, program)
                try:
                    self.run_worked_example(run, program)
                finally:
                    run.close()

    def run_worked_example(self, run, program):
        run.screen.wait_for(PORT_PROMPT)
        run.screen.answer(str(PORT))
        if program == "irdump":
            run.screen.wait_for(TOLERANCE_PROMPT)
            run.screen.answer("6")
        run.screen.wait_for(CAPTURE_MESSAGE)
        run.micro.send_counts(raw_counts_for_stored(EXAMPLE, program == "irdump"))
        run.screen.wait_for("." * len(EXAMPLE))
        run.screen.type(" ")
        run.screen.wait_for(SEQUENCE)
        rows, colours = decode(screenshot(self.xvfb.display))
        table = TABLE_ROWS + ([" 4     65300   2089.5 mS"] if program != "irdump" else [])
        self.assertEqual(rows[:len(table)], table)
        self.assertEqual(rows[len(table):len(table) + 3], [UNDERSCORES, SEQUENCE, CAPTURE_MESSAGE])
        # Each token's row and indices are drawn in colour 14 - index.
        self.assertEqual([colours[1 + i][1] for i in range(4)], [14, 13, 12, 11])
        sequence_colours = colours[len(table) + 1]
        self.assertEqual([sequence_colours[c] for c in (0, 2, 5, 7)], [10, 11, 12, 14])
        self.assertEqual(run.read_table_file(), EXAMPLE_FILE[program])
        run.screen.key("Escape")
        self.assertEqual(run.process.wait(timeout=10), 0)
        # The window closes with the program.
        result = subprocess.run(["xdotool", "search", "--name", f"^{program}$"],
                                env=run.screen.env, capture_output=True)
        self.assertNotEqual(result.returncode, 0)

    def test_a_remote_control_frame_for_the_readme_picture(self):
        # One NEC frame: leader, 32 bits (address 0x59, command 0x16), stop mark.
        bits = [(0x59 >> i) & 1 for i in range(8)] + [(~0x59 >> i) & 1 for i in range(8)]
        bits += [(0x16 >> i) & 1 for i in range(8)] + [(~0x16 >> i) & 1 for i in range(8)]
        frame = [65300, 282, 140] + [d for b in bits for d in (18, 53 if b else 17)] + [18]
        run = WindowRun(self.xvfb, "irdump")
        try:
            run.screen.wait_for(PORT_PROMPT)
            run.screen.answer(str(PORT))
            run.screen.wait_for(TOLERANCE_PROMPT)
            run.screen.answer("6")
            run.screen.wait_for(CAPTURE_MESSAGE)
            run.micro.send_counts(raw_counts_for_stored(frame, corrected=True))
            run.screen.wait_for("." * len(frame))
            run.screen.type(" ")
            run.screen.wait_for(CAPTURE_MESSAGE)
            # Marks and zero spaces share one token; the restart value stands apart.
            self.assertTrue(run.read_table_file().startswith(b"IR_Tab:\t.db  24, 59, 146, 2\r\n"))
            self.assertEqual(run.screen.rows()[4][1:], "3     282        9.0 mS")
            picture = os.path.join(BUILD_DIR, "irdump-window.png")
            subprocess.run(["import", "-display", self.xvfb.display, "-window", "root", picture],
                           check=True)
        finally:
            run.close()


if __name__ == "__main__":
    unittest.main()
