"""What a user of irdump.exe learns under wine when something fails: the
reason of a failed open with the ports there are, and, for a program
started as a double click starts it (no standard error), the reasons in
message boxes."""

import os
import subprocess
import unittest

from irdump_testing.under_wine import (UnderWine, session, setUpModule, tearDownModule,  # noqa: F401
                        windows_path, windows_program)
from irdump_testing.e2e import (CAPTURE_MESSAGE, EXAMPLE, OPEN_FAILED, PORT_PROMPT,
                        TOLERANCE_PROMPT, raw_counts_for_stored, wait_until)
from irdump_testing.wine_session import WineProgram

REASON = (r"COM3 \(\\\\\.\\COM3\): [^\n]+ \(no such port: [^\n]+\); "
          r"the ports there are: [^\n]*COM7 \([^\n]+\), COM12 \([^\n]+\)")


def answer_prompts(run, port):
    run.screen.wait_for(PORT_PROMPT)
    run.screen.answer(port)
    run.screen.wait_for(TOLERANCE_PROMPT)
    run.screen.answer("6")


def message_box_text(run, title="irdump"):
    """Waits for the message box, returns its text and closes it."""
    probe = subprocess.run(["wine", windows_program("message_box_windows_probe"), title],
                           cwd=run.workdir, env=session().env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=60)
    assert probe.returncode == 0, "no message box came"
    return probe.stdout.decode()


class PortReasonsUnderWine(UnderWine, unittest.TestCase):
    def test_a_port_that_does_not_exist_lists_the_ports_there_are(self):
        with self.start("irdump") as run:
            answer_prompts(run, "3")
            run.screen.wait_for(OPEN_FAILED)
            wait_until(lambda: "COM3" in run.screen.output(), what="the reason")
            self.assertRegex(run.screen.output(), "^irdump: " + REASON + "\n$")


class StartedFromTheDesktop(UnderWine, unittest.TestCase):
    """irdump.exe started without standard input, output or error."""

    def make_screen(self, command, cwd, env):
        return WineProgram(session(), windows_program("detached_start_windows_probe"), cwd, env,
                           windows_path(windows_program("irdump")), title="irdump")

    def test_a_failed_open_says_why_in_a_box_before_the_prompt_comes_back(self):
        with self.start("irdump") as run:
            answer_prompts(run, "3")
            self.assertRegex(message_box_text(run), "^" + REASON + "$")
            run.screen.wait_for_rows([OPEN_FAILED, PORT_PROMPT.rstrip()])
            answer_prompts(run, "7")
            run.screen.wait_for(CAPTURE_MESSAGE)
            run.screen.key("Escape")
            self.assertEqual(run.screen.exit_code(timeout=30), 0)
            self.assertEqual(run.screen.output(), "", "nothing reaches wine's output")

    def test_an_end_with_minus_1_says_why_after_the_window_closed(self):
        with self.start("irdump") as run:
            os.mkdir(run.table_file)  # a folder: the file cannot be created
            answer_prompts(run, "7")
            run.screen.wait_for(CAPTURE_MESSAGE)
            run.micro.send_counts(raw_counts_for_stored(EXAMPLE, True))
            run.screen.wait_for("." * len(EXAMPLE))
            run.screen.type(" ")
            self.assertEqual(message_box_text(run), "ERROR: opening file IR_Dump.asm")
            self.assertEqual(message_box_text(run),
                             "irdump has ended: ERROR: opening file IR_Dump.asm (%s)"
                             % windows_path(run.table_file))
            self.assertEqual(run.screen.exit_code(timeout=30), 255)


if __name__ == "__main__":
    unittest.main()
