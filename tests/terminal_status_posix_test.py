"""On the terminal screen the terminal's title is irdump's status line: the
port it opened, the file each capture wrote with its coding, why a port did
not open; the shell's title comes back when irdump ends. A terminal too small
for the screen says so, and the screen comes back whole when it grows."""

import os
import signal
import unittest

from irdump_testing.e2e import PORT_PROMPT, Run, TmuxScreen, raw_counts_for_stored
from irdump_testing import wait_until

SHELL_TITLE = "the shell's title"


class TitledTmuxScreen(TmuxScreen):
    """A tmux pane whose title the shell sets before the program starts."""

    def __init__(self, command, cwd, env):
        super().__init__(["printf", "'\\033]2;%s\\007'" % SHELL_TITLE.replace("'", "'\\''"),
                          ";", *command], cwd, env)

    def resize(self, columns, rows):
        self._tmux("resize-window", "-t", "0", "-x", str(columns), "-y", str(rows))

    def title(self):
        return self._tmux("display", "-p", "-t", "0", "#{pane_title}").rstrip("\n")

    def program_pid(self):
        """The program's process: the one child of the pane's shell."""
        shell = self._tmux("display", "-p", "-t", "0", "#{pane_pid}").strip()
        with open(f"/proc/{shell}/task/{shell}/children") as f:
            return int(f.read().split()[0])


def nec_frame(address, command):
    """irdump's stored counts of one NEC frame after its restart value."""
    data = address | (~address & 0xFF) << 8 | command << 16 | (~command & 0xFF) << 24
    bits = [(data >> i) & 1 for i in range(32)]
    return [65300, 282, 140] + [d for b in bits for d in (18, 53 if b else 17)] + [18]


class TerminalTitle(unittest.TestCase):
    def start(self, program):
        return Run(program, screen_factory=TitledTmuxScreen)

    def wait_for_title(self, run, predicate, what):
        return wait_until(lambda: predicate(run.screen.title()), what=what,
                          show=lambda: run.screen.title())

    def test_the_port_the_file_and_its_coding_then_the_shells_title_again(self):
        with self.start("irdump") as run:
            run.start_capture()
            self.wait_for_title(run, lambda t: t.startswith("irdump: COM7 ("),
                                "the port in the title")
            title = run.screen.title()
            self.assertIn(run.micro.link, title)
            self.assertTrue(title.endswith(" open, waiting for the remote control"), title)
            frame = nec_frame(0x59, 0x16)
            run.micro.send_counts(raw_counts_for_stored(frame, corrected=True))
            run.screen.wait_for("." * len(frame))
            run.screen.type(" ")
            run.wait_for_results()
            written = f"irdump: {run.table_file} written, NEC: address 0x59, command 0x16"
            self.wait_for_title(run, lambda t: t == written, "the file and its coding")
            run.screen.key("Escape")
            self.assertEqual(run.screen.exit_code(), 0)
            self.wait_for_title(run, lambda t: t == SHELL_TITLE, "the shell's title back")

    def test_why_a_port_did_not_open(self):
        with self.start("irdump-fixtol") as run:
            # The port's link leads nowhere, as after an adapter was pulled out.
            os.remove(run.micro.link)
            os.symlink(os.path.join(run.workdir, "no-such-device"), run.micro.link)
            run.screen.wait_for("Bitte Com Port eingeben")
            run.screen.answer(str(run.port))
            self.wait_for_title(run, lambda t: t.startswith("irdump-fixtol: COM7 (")
                                and "No such file or directory" in t, "the reason in the title")

    def test_an_ending_signal_gives_the_shells_title_back_and_the_closing_line(self):
        with self.start("irdump") as run:
            run.start_capture()
            self.wait_for_title(run, lambda t: t.startswith("irdump: COM7"), "the port")
            os.kill(run.screen.program_pid(), signal.SIGINT)
            self.assertEqual(run.screen.exit_code(), 130)
            self.wait_for_title(run, lambda t: t == SHELL_TITLE, "the shell's title back")
            # The closing line comes even so, below the shell's lines.
            self.assertIn(f"irdump: no capture written to {run.table_file}",
                          run.screen.printed_lines())


class SmallTerminal(unittest.TestCase):
    def test_it_says_how_large_it_must_be_and_the_screen_comes_back_when_it_grows(self):
        notice = ("The screen needs 100 x 37 characters, this terminal has 80 x 24: "
                  "make it larger.")
        with Run("irdump", screen_factory=TitledTmuxScreen) as run:
            run.screen.wait_for(PORT_PROMPT)
            run.screen.resize(80, 24)
            wait_until(lambda: run.screen.rows()[23] == notice, what="the notice",
                       show=lambda: "\n".join(run.screen.rows()[:24]))
            self.assertEqual(run.screen.rows()[0], PORT_PROMPT.rstrip())
            run.screen.resize(100, 37)
            wait_until(lambda: notice not in run.screen.text(), what="the notice to go")
            self.assertEqual(run.screen.rows()[0], PORT_PROMPT.rstrip())


if __name__ == "__main__":
    unittest.main()
