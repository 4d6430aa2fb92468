"""irdump and irdump-fixtol end to end: the test cases that the terminal
screen (terminal_e2e_posix_test.py), the window and wine run alike, with a
pseudo-terminal playing the measuring microcontroller."""

import os
import re
import time
import unittest

from irdump_testing.e2e import (CAPTURE_MESSAGE, EXAMPLE, EXAMPLE_FILE, OPEN_FAILED, PORT_PROMPT,
                        SEQUENCE, TABLE_ROWS, TOLERANCE_PROMPT, UNDERSCORES, Run, TmuxScreen,
                        raw_counts_for_stored, wait_until)
from irdump_testing.window_screen import cursor_cells


def tolerance_for(program):
    return "6" if program == "irdump" else None


def open_a_port_whose_device_is_missing(run):
    """Maps irdump's port to a device that does not exist and answers the
    prompts until the open has failed."""
    os.remove(run.micro.link)
    os.symlink("/nonexistent/ttyUSB9", run.micro.link)
    run.screen.wait_for(PORT_PROMPT)
    run.screen.answer(str(run.port))
    run.screen.wait_for(TOLERANCE_PROMPT)
    run.screen.answer("6")
    run.screen.wait_for(OPEN_FAILED)


class OnTheTerminal:
    """Runs a test case's programs in a tmux pane; the window tests swap the screen."""

    def make_screen(self, command, cwd, env):
        return TmuxScreen(command, cwd, env)

    def start(self, program):
        return Run(program, screen_factory=self.make_screen)


class WorkedExample(OnTheTerminal, unittest.TestCase):
    def test_both_programs_show_the_views_and_write_the_file(self):
        for program in ("irdump", "irdump-fixtol"):
            with self.subTest(program=program), self.start(program) as run:
                run.start_capture(tolerance_for(program))
                run.micro.send_counts(raw_counts_for_stored(EXAMPLE, program == "irdump"))
                run.screen.wait_for("." * len(EXAMPLE))
                run.screen.type(" ")
                run.wait_for_results()
                rows = run.screen.rows()
                table = TABLE_ROWS + ([" 4     65300   2089.5 mS"] if program != "irdump" else [])
                self.assertEqual(rows[:len(table)], table)
                self.assertEqual(rows[len(table)], UNDERSCORES)
                self.assertEqual(rows[len(table) + 1], SEQUENCE)
                # The next capture starts below, on the same port.
                self.assertEqual(rows[len(table) + 2], CAPTURE_MESSAGE)
                self.assertEqual(run.read_table_file(), EXAMPLE_FILE[program])


class Prompts(OnTheTerminal, unittest.TestCase):
    def test_a_port_that_cannot_be_opened_asks_again(self):
        for program in ("irdump", "irdump-fixtol"):
            with self.subTest(program=program), self.start(program) as run:
                run.screen.wait_for(PORT_PROMPT)
                run.screen.answer("abc")  # reads as port 0
                if program == "irdump":
                    run.screen.wait_for(TOLERANCE_PROMPT)
                    run.screen.answer("6")
                run.screen.wait_for(OPEN_FAILED)
                # The message stays above the new prompt.
                run.screen.wait_for_rows([OPEN_FAILED, PORT_PROMPT.rstrip()])
                run.screen.answer(f" {run.port}")
                if program == "irdump":  # irdump-fixtol keeps its tolerance
                    run.screen.wait_for(TOLERANCE_PROMPT)
                    run.screen.answer("6")
                run.screen.wait_for(CAPTURE_MESSAGE)
                self.assertEqual(run.screen.rows()[0], CAPTURE_MESSAGE)

    def test_standard_error_away_from_the_screen_learns_why_a_port_did_not_open(self):
        def with_errors_to_a_file(command, cwd, env):
            return TmuxScreen(command + ["2>" + os.path.join(cwd, "errors.txt")], cwd, env)

        with Run("irdump", screen_factory=with_errors_to_a_file) as run:
            open_a_port_whose_device_is_missing(run)
            # The screen is as it always was.
            run.screen.wait_for_rows([OPEN_FAILED, PORT_PROMPT.rstrip()])
            errors = os.path.join(run.workdir, "errors.txt")
            wait_until(lambda: os.path.getsize(errors) > 0, what="the reason")
            with open(errors) as f:
                # The ports there are follow: the port link and any device by identity.
                self.assertRegex(f.read(), r"^irdump: COM7 \(%s, a link to /nonexistent/ttyUSB9\): "
                                 r"No such file or directory; the ports there are: .*"
                                 r"COM7 \(/nonexistent/ttyUSB9\)" % re.escape(run.micro.link))

    def test_irdump_refuses_a_tolerance_the_clustering_cannot_use(self):
        with self.start("irdump") as run:
            run.screen.wait_for(PORT_PROMPT)
            run.screen.answer(str(run.port))
            run.screen.wait_for(TOLERANCE_PROMPT)
            run.screen.answer("0")
            wait_until(lambda: run.screen.lines_starting(TOLERANCE_PROMPT) == 2,
                       what="the tolerance prompt again")
            self.assertIn("Toleranz muss", run.screen.text())
            run.screen.answer("6")
            run.screen.wait_for(CAPTURE_MESSAGE)


class Capture(OnTheTerminal, unittest.TestCase):
    def test_restart_value_in_the_middle_starts_the_table_again(self):
        with self.start("irdump-fixtol") as run:
            run.start_capture(None)
            run.micro.send_counts([100, 200, 300, 65300, 40, 80])
            run.screen.wait_for("......")
            run.screen.type(" ")
            run.wait_for_results()
            listing = run.read_table_file().split(b"Ir_Werte:")[1]
            self.assertEqual(listing, b"\t.dw   0xFF14\r\n\t.dw   0x0028\r\n\t.dw   0x0050\r\n")

    def test_space_between_the_two_bytes_drops_the_first(self):
        with self.start("irdump-fixtol") as run:
            run.start_capture(None)
            run.micro.send(bytes([0x01, 0x00, 0x02]))
            run.screen.wait_for(".")
            run.micro.wait_until_read()
            run.screen.type(" ")
            run.wait_for_results()
            self.assertTrue(run.read_table_file().endswith(b"Ir_Werte:\t.dw   0x0100\r\n"))

    def test_a_key_pressed_during_the_analysis_ends_the_next_capture(self):
        with self.start("irdump-fixtol") as run:
            run.start_capture(None)
            run.micro.send_counts([300, 20, 20])
            run.screen.wait_for("...")
            run.screen.type("  ")
            # The second space ends the next capture at once, before any byte:
            # its one token is empty, and the extra row shows the first
            # capture's duration left in entry 0.
            wait_until(lambda: run.screen.rows()[1:5] == [" 0     0         -3.2 uS",
                                                          " 1     300        9.5 mS",
                                                          UNDERSCORES, "1 0"],
                       what="an empty capture")
            run.wait_for_results()
            self.assertEqual(run.read_table_file(),
                             b"IR_Tab:\t.db  6, 2\r\n.EQU\tIR_Low_size  =  1\r\n"
                             b".EQU\tIR_High_size =  1\r\n \r\nIr_Werte:")

    def test_a_port_that_disappears_leaves_the_program_responsive(self):
        with self.start("irdump-fixtol") as run:
            run.start_capture(None)
            run.micro.send_counts([300, 20])
            run.screen.wait_for("..")
            run.micro.unplug()
            run.screen.type(" ")
            # The durations so far are analysed; the next open finds no device.
            def prompt_below_the_message():
                rows = run.screen.rows()
                return (OPEN_FAILED in rows
                        and rows[rows.index(OPEN_FAILED) + 1:][:1] == [PORT_PROMPT.rstrip()])
            run.screen.wait_for(OPEN_FAILED)
            wait_until(prompt_below_the_message, what="the port prompt below the message")
            self.assertEqual(run.screen.rows()[0], TABLE_ROWS[0])
            self.assertTrue(run.read_table_file().endswith(b"\t.dw   0x012C\r\n\t.dw   0x0014\r\n"))

    def test_escape_ends_the_program_with_exit_code_0(self):
        with self.start("irdump") as run:
            run.start_capture()
            run.screen.key("Escape")
            self.assertEqual(run.screen.exit_code(), 0)

    def test_the_end_tells_where_the_captures_went(self):
        with self.start("irdump") as run:
            run.start_capture()
            for capture in range(2):
                run.micro.send_counts([65300, 282, 140, 18])
                run.screen.wait_for("....")
                run.screen.type(" ")
                run.wait_for_results()
            run.screen.key("Escape")
            self.assertEqual(run.screen.exit_code(), 0)
            line = f"irdump: 2 captures written, the last is in {run.table_file}"
            self.assertIn(line, run.screen.printed_lines())

    def test_a_table_file_that_cannot_be_created_ends_with_minus_1(self):
        with self.start("irdump") as run:
            os.mkdir(run.table_file)
            run.start_capture()
            run.screen.type(" ")
            self.assertEqual(run.screen.exit_code(), 255)

    def test_a_table_file_on_a_full_device_is_told_on_the_screen_alone(self):
        # Standard error is this terminal: a message written there would leave
        # stray characters between the screen's own.
        message = "ERROR: writing file IR_Dump.asm"
        with self.start("irdump-fixtol") as run:
            os.symlink("/dev/full", run.table_file)
            run.start_capture(None)
            run.micro.send_counts(EXAMPLE)
            run.screen.wait_for("." * len(EXAMPLE))
            run.screen.type(" ")
            run.wait_for_results()
            rows = run.screen.rows()
            below = rows.index(message)
            self.assertEqual(rows[below + 1], CAPTURE_MESSAGE)
            self.assertEqual(run.screen.text().count("ERROR"), 1)
            self.assertEqual([row for row in rows[below + 2:] if row.strip()], [])

    def test_an_endless_stream_does_not_lock_the_keys_out(self):
        streams = {"a stream that never pauses": lambda micro: micro.flood(),
                   "a stream at the line's full rate": lambda micro: micro.trickle()}
        for name, start_stream in streams.items():
            with self.subTest(stream=name), self.start("irdump-fixtol") as run:
                run.start_capture(None)
                stream = start_stream(run.micro)
                try:
                    run.screen.wait_for("." * 100)
                    run.screen.type(" ")
                    # The next capture's dots soon push the views off the screen.
                    wait_until(lambda: os.path.exists(run.table_file), timeout=5,
                               what="the results")
                    run.screen.key("Escape")
                    self.assertEqual(run.screen.exit_code(timeout=5), 0)
                finally:
                    stream.kill()
                    stream.wait()

    def test_a_flood_of_a_full_table_and_more_loses_nothing(self):
        counts = [65300] + [20 + (i % 7) * 30 for i in range(10000)]
        extra = [111, 222, 333]
        with self.start("irdump-fixtol") as run:
            run.start_capture(None)
            run.micro.send_counts(counts + extra)
            run.micro.wait_until_read(timeout=30)
            run.screen.type(" ")
            wait_until(lambda: os.path.exists(run.table_file)
                       and run.read_table_file().endswith(b"\r\n")
                       and run.read_table_file().count(b".dw") == len(counts), timeout=30,
                       what="the full listing")
            listing = run.read_table_file().split(b"Ir_Werte:")[1].split(b"\r\n")[:-1]
            self.assertEqual([int(item.split(b"0x")[1], 16) for item in listing], counts)


class LineEditorCursor(OnTheTerminal, unittest.TestCase):
    """A window's own: the cells that show the line editor's cursor, read from its pixels."""

    def wait_for_cursors(self, run, cells, what):
        def cursors():
            return cursor_cells(run.screen.pixels())
        wait_until(lambda: cursors() == cells, what=what, show=cursors)

    def test_a_blinking_underline_while_a_line_is_read_and_only_then(self):
        with self.start("irdump") as run:
            port = str(run.port)
            run.screen.wait_for(PORT_PROMPT)
            # Shown in the cell after the prompt, and hidden in turn.
            self.wait_for_cursors(run, [(0, len(PORT_PROMPT))], "the cursor after the prompt")
            self.wait_for_cursors(run, [], "the cursor's blink")
            run.screen.type(port)
            self.wait_for_cursors(run, [(0, len(PORT_PROMPT + port))], "the cursor behind the port")
            run.screen.key("Left")
            self.wait_for_cursors(run, [(0, len(PORT_PROMPT + port) - 1)],
                                  "the cursor under the last digit")
            self.assertEqual(run.screen.rows()[0], PORT_PROMPT + port)
            run.screen.key("Return")
            run.screen.wait_for(TOLERANCE_PROMPT)
            self.wait_for_cursors(run, [(1, len(TOLERANCE_PROMPT))], "the cursor at the tolerance")
            run.screen.answer("6")
            run.screen.wait_for(CAPTURE_MESSAGE)
            # During the capture no line is read: no cursor over several blinks.
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                self.assertEqual(cursor_cells(run.screen.pixels()), [])
