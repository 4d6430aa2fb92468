"""A newcomer without hardware: ./run, type the announced port number and a
tolerance, watch the dots of the simulated receiver arrive, press the space
bar, and the two views and IR_Dump.asm appear."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from irdump_testing.e2e import CAPTURE_MESSAGE, PORT_PROMPT, TOLERANCE_PROMPT, TmuxScreen
from irdump_testing import wait_until

# ./run always builds and uses build/, whatever build folder the test is given.
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class RunScript(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="irdump-run-")
        self.config_home = os.path.join(self.workdir, "config")
        env = {"XDG_CONFIG_HOME": self.config_home, "HOME": self.workdir,
               "TERM": "xterm-256color", "DISPLAY": "", "WAYLAND_DISPLAY": "",
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "PATH": os.environ["PATH"]}
        self.screen = TmuxScreen(["bash", os.path.join(ROOT, "run")], self.workdir, env)

    def tearDown(self):
        self.screen.close()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def dots_of_a_whole_frame(self, frame=68, quiet=0.3):
        seen = self.screen.text().count(".")
        if seen < frame:
            return False
        time.sleep(quiet)
        return self.screen.text().count(".") == seen

    def test_first_capture_from_the_simulated_receiver(self):
        announced = self.screen.wait_for("Press Enter to start it", timeout=240)
        port = re.search(r"on port (\d+)\.", self.screen.text()).group(1)
        link = os.path.join(self.config_home, "irdump", f"COM{port}")
        self.assertTrue(os.path.islink(link), announced)
        self.screen.key("Enter")
        # The prompt on irdump's screen, not the one quoted in ./run's words:
        # the port typed before irdump reads the keys would echo there.
        wait_until(lambda: self.screen.rows()[0].startswith(PORT_PROMPT.rstrip()),
                   what="irdump's port prompt")
        self.screen.answer(port)
        self.screen.wait_for(TOLERANCE_PROMPT)
        self.screen.answer("6")
        self.screen.wait_for(CAPTURE_MESSAGE)
        # irsim sends a frame of 68 durations every 3 seconds; when irdump
        # opened the port in the middle of one, the rest of that frame comes
        # first. The space bar waits until a whole frame's dots are there and
        # no more come, so that the capture cannot end within a frame.
        wait_until(self.dots_of_a_whole_frame, timeout=15, what="a whole frame's dots")
        self.screen.type(" ")
        self.screen.wait_for("Token Zaehler")
        table_file = os.path.join(self.workdir, "IR_Dump.asm")
        wait_until(lambda: os.path.exists(table_file), what="IR_Dump.asm")
        self.screen.wait_for(CAPTURE_MESSAGE)
        with open(table_file, "rb") as f:
            content = f.read()
        self.assertTrue(content.startswith(b"IR_Tab:\t.db "), content[:40])
        self.assertIn(b".EQU\tToleranz  =  6\r\n", content)
        self.screen.key("Escape")
        self.assertEqual(self.screen.exit_code(), 0)
        self.assertIn(f"irdump: 1 capture written to {table_file}", self.screen.printed_lines())
        # The receiver ends with irdump and takes its link away.
        wait_until(lambda: not os.path.lexists(link), what="the receiver's link to go")
        # The README's next step: irinfo, which ./run has built as well.
        report = subprocess.run([os.path.join(ROOT, "build", "irinfo"), table_file],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(report.returncode, 0, report.stderr)
        self.assertIn("NEC", report.stdout)


class SecondStart(unittest.TestCase):
    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="irdump-run-")
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def test_a_start_with_nothing_changed_builds_nothing(self):
        # Without a display or a terminal irdump ends at once, after the build.
        env = {"XDG_CONFIG_HOME": os.path.join(self.workdir, "config"), "HOME": self.workdir,
               "PATH": os.environ["PATH"]}
        outputs = [subprocess.run(["bash", os.path.join(ROOT, "run")], cwd=self.workdir, env=env,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=600).stdout
                   for _ in range(2)]
        self.assertNotIn("Building", outputs[1], outputs)
        self.assertIn("simulated receiver", outputs[1])


if __name__ == "__main__":
    unittest.main()
