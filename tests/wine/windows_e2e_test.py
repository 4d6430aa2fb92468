"""irdump.exe and irdump-fixtol.exe end to end under wine, in a window on a
private X display: keys typed with xdotool, the screen read back from the
window's pixels, a pseudo-terminal mapped as the serial port. The Windows
programs must give the same screens and the same IR_Dump.asm bytes as the
Linux programs."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from irdump_testing.under_wine import (UnderWine, capture_example, session, setUpModule,  # noqa: F401
                        tearDownModule, windows_program)
from irdump_testing import terminal_cases as cases
from irdump_testing import window_cases
from irdump_testing.e2e import (CAPTURE_MESSAGE, EXAMPLE_FILE, OPEN_FAILED, PORT_PROMPT,
                        SEQUENCE, TABLE_ROWS, TOLERANCE_PROMPT, Run, TmuxScreen, wait_until)
from irdump_testing import send_close_request
from irdump_testing.window_screen import find_window

WINDOW_PROBE = windows_program("window_windows_probe")


class WorkedExampleUnderWine(UnderWine, unittest.TestCase):
    def test_each_program_shows_and_writes_what_the_linux_program_does(self):
        for program in ("irdump", "irdump-fixtol"):
            with self.subTest(program=program):
                with Run(program, screen_factory=TmuxScreen) as linux:
                    linux_rows, linux_file = capture_example(linux, program,
                                                             cases.tolerance_for(program))
                with self.start(program) as run:
                    rows, table_file = capture_example(run, program, cases.tolerance_for(program))
                    colours = run.screen.colours()
                self.assertEqual(table_file, linux_file)
                self.assertEqual(table_file, EXAMPLE_FILE[program])
                self.assertEqual(rows, linux_rows)
                table = TABLE_ROWS + ([" 4     65300   2089.5 mS"] if program != "irdump" else [])
                self.assertEqual(rows[:len(table)], table)
                self.assertEqual(rows[len(table) + 1], SEQUENCE)
                # Each token's row and indices are drawn in colour 14 - index.
                self.assertEqual([colours[1 + i][1] for i in range(4)], [14, 13, 12, 11])
                sequence = colours[rows.index(SEQUENCE)]
                self.assertEqual([sequence[c] for c in (0, 2, 5, 7)], [10, 11, 12, 14])

    def test_a_port_above_9_opens(self):
        with self.start("irdump-fixtol", port=12) as run:
            run.start_capture(None)
            run.micro.send_counts([300, 20])
            run.screen.wait_for("..")
            run.screen.type(" ")
            run.wait_for_results()
            self.assertTrue(run.read_table_file().endswith(b"\t.dw   0x012C\r\n\t.dw   0x0014\r\n"))


class PromptsUnderWine(UnderWine, cases.Prompts):
    def test_standard_error_away_from_the_screen_learns_why_a_port_did_not_open(self):
        with self.start("irdump") as run:
            cases.open_a_port_whose_device_is_missing(run)
            run.screen.wait_for_rows([OPEN_FAILED, PORT_PROMPT.rstrip()])
            wait_until(lambda: "COM7" in run.screen.output(), what="the reason")
            # Wine opens a mapped port whose device is missing and refuses
            # its first driver call; Windows refuses the open itself.
            output = run.screen.output()
            self.assertRegex(output, r"^irdump: COM7 \(\\\\\.\\COM7\): [^\n]+\n$")


class CursorUnderWine(UnderWine, cases.LineEditorCursor):
    pass


class CaptureUnderWine(UnderWine, cases.Capture):
    pass


class WindowUnderWine(UnderWine, unittest.TestCase):
    def test_the_close_button_leaves_the_window_and_the_prompt_as_they_were(self):
        with self.start("irdump") as run:
            run.screen.wait_for(PORT_PROMPT)
            run.screen.type("7")
            run.screen.wait_for(PORT_PROMPT + "7")
            send_close_request(run.screen.display, run.screen.window)
            run.screen.key("Return")
            # The close key reached the line editor, which ignores it.
            run.screen.wait_for(TOLERANCE_PROMPT)
            self.assertEqual(run.screen.rows()[:2], [PORT_PROMPT + "7", TOLERANCE_PROMPT.rstrip()])
            self.assertTrue(run.screen.window_is_open())
            self.assertIsNone(run.screen.process.poll())

    def test_alt_enter_shows_the_screen_full_size_and_comes_back(self):
        with self.start("irdump-fixtol") as run:
            run.start_capture(None)
            rows = run.screen.rows()
            run.screen.key("alt+Return")
            wait_until(lambda: self.window_size(run) == (1024, 768), what="full screen")
            run.screen.key("alt+Return")
            wait_until(lambda: self.window_size(run) == (800, 600), what="the window again")
            wait_until(lambda: run.screen.rows() == rows, what="the same screen")
            self.assertIn(CAPTURE_MESSAGE, rows)

    def test_without_a_window_the_program_says_so_and_ends_with_1(self):
        workdir = tempfile.mkdtemp(prefix="irdump-wine-")
        try:
            code, output = session().run_without_display(windows_program("irdump"), workdir)
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        self.assertEqual(code, 1)
        self.assertIn("irdump: no window could be opened", output)

    @staticmethod
    def window_size(run):
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", run.screen.window],
                                  env=run.screen.env, capture_output=True, text=True).stdout
        values = dict(line.split("=") for line in geometry.split())
        return int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))


class GdiWindowUnderWine(window_cases.WindowTest):
    """The window's own tests, on the GDI window of the Windows build: the
    picture pixel for pixel, the key codes, the close request, full screen."""

    # SDL's own: where it places the window, and its audio driver that
    # writes the tone to a file.
    test_window_title_place_and_size = None
    test_beep_is_a_quarter_second_of_1000_hz = None

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="window_wine."))
        self.probe = None
        self.display = session().display
        self.env = dict(session().env)
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        # The display is shared: the German layout must not outlive its test.
        self.addCleanup(self.x, "setxkbmap", "-display", self.display, "us")
        self.addCleanup(self.stop)

    def start_probe(self, extra_env=None):
        self.log = open(self.dir / "wine.log", "w")
        self.addCleanup(self.log.close)
        self.probe = session().start(WINDOW_PROBE, str(self.dir), self.log,
                                   "keys", self.TITLE, str(self.dir))
        self.window = int(find_window(self.display, self.TITLE, timeout=30))
        self.x("xdotool", "windowfocus", "--sync", str(self.window))

    def stop(self):
        if self.probe is not None and self.probe.poll() is None:
            self.probe.kill()
        if self.probe is not None:
            self.probe.wait(timeout=10)
        wait_until(lambda: not self.window_is_open(), 10, "the window to close")

    def window_is_open(self):
        return subprocess.run(["xdotool", "search", "--name", f"^{self.TITLE}$"], env=self.env,
                              capture_output=True).returncode == 0

    def finish_probe(self):
        """Ctrl+Q ends the probe: it exits at once and the window is gone."""
        self.x("xdotool", "key", "ctrl+q")
        self.assertEqual(self.probe.wait(timeout=15), 0)
        self.assertEqual((self.dir / "wine.log").read_bytes(), b"", "nothing goes to the output")
        wait_until(lambda: not self.window_is_open(), 10, "the window to close")


if __name__ == "__main__":
    unittest.main()
