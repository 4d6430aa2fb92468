"""irdump in its SDL window as a desktop menu starts it, its standard error
going to the session's journal (a socket): the reason of a failed open comes
in SDL's message box before the prompt comes back."""

import os
import socket
import subprocess
import unittest

from irdump_testing.e2e import OPEN_FAILED, PORT_PROMPT, TOLERANCE_PROMPT, Run, wait_until
from irdump_testing.window_screen import ProgramWindow, Xvfb


class JournalledProgram(ProgramWindow):
    """A program in its window whose standard error is a socket, as the
    journal's; what it writes there is kept."""

    def __init__(self, display, command, cwd, env):
        env = {**os.environ, **env, "DISPLAY": display, "WAYLAND_DISPLAY": ""}
        env.pop("SDL_VIDEODRIVER", None)
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        self.journal, program_end = socket.socketpair()
        process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=program_end)
        program_end.close()
        super().__init__(display, process, os.path.basename(command[0]))

    def windows(self):
        """The top-level windows of the program's title (SDL's box has no
        class, which xdotool's search passes over)."""
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=self.env,
                              capture_output=True, text=True).stdout
        return [int(line.split()[0], 16) for line in tree.splitlines()
                if line.strip().startswith("0x") and f'"{self.title}"' in line]

    def close(self):
        super().close()
        self.journal.close()


class StartedFromTheDesktopMenu(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.xvfb = Xvfb()

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.close()

    def test_a_failed_open_says_why_in_a_message_box(self):
        def screen(command, cwd, env):
            return JournalledProgram(self.xvfb.display, command, cwd, env)

        with Run("irdump", screen_factory=screen) as run:
            run.screen.wait_for(PORT_PROMPT)
            run.screen.answer("97")  # no port of that number
            run.screen.wait_for(TOLERANCE_PROMPT)
            run.screen.answer("6")
            boxes = wait_until(lambda: [w for w in run.screen.windows()
                                        if w != int(run.screen.window)], what="the message box")
            subprocess.run(["xdotool", "windowfocus", "--sync", str(boxes[0]), "key", "Return"],
                           env=run.screen.env, check=True, timeout=10)
            wait_until(lambda: run.screen.windows() == [int(run.screen.window)],
                       what="the message box to close")
            run.screen.wait_for_rows([OPEN_FAILED, PORT_PROMPT.rstrip()])


if __name__ == "__main__":
    unittest.main()
