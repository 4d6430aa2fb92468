"""What a user of irdump.exe learns under wine when something fails: the
reason of a failed open with the ports there are."""

import unittest

from under_wine import UnderWine, setUpModule, tearDownModule  # noqa: F401
from irdump_e2e import OPEN_FAILED, PORT_PROMPT, TOLERANCE_PROMPT, wait_until  # noqa: E402


class PortReasonsUnderWine(UnderWine, unittest.TestCase):
    def test_a_port_that_does_not_exist_lists_the_ports_there_are(self):
        with self.start("irdump") as run:
            run.screen.wait_for(PORT_PROMPT)
            run.screen.answer("3")
            run.screen.wait_for(TOLERANCE_PROMPT)
            run.screen.answer("6")
            run.screen.wait_for(OPEN_FAILED)
            wait_until(lambda: "COM3" in run.screen.output(), what="the reason")
            self.assertRegex(run.screen.output(),
                             r"^irdump: COM3 \(\\\\\.\\COM3\): [^\n]+ \(no such port: [^\n]+\); "
                             r"the ports there are: [^\n]*COM7 \([^\n]+\), COM12 \([^\n]+\)\n$")


if __name__ == "__main__":
    unittest.main()
