"""Drives the built programs as a user and a measuring microcontroller would.

A pseudo-terminal plays the microcontroller: its slave side is linked as the
serial port COMn in a private configuration folder, and the test writes the
duration bytes into its master side. irdump itself runs in a tmux pane of
100 x 37 cells (its terminal screen), where keys are typed with send-keys and
the screen is read back with capture-pane.
"""

import os
import shutil
import subprocess
import tempfile
import time

from irdump_testing import BUILD_DIR, Microcontroller, wait_until  # noqa: F401

SCREEN_COLUMNS = 100
SCREEN_ROWS = 37
PORT_PROMPT = "Bitte Com Port eingeben "
TOLERANCE_PROMPT = "Toleranz "
OPEN_FAILED = "Fehler: Der Port konnte nicht geoeffnet werden!"
CAPTURE_MESSAGE = "Taste an der Fernbedienung druecken, danach die SpaceTaste zum Auswerten"

# The capture that runs through every example: 65300 is the restart value.
EXAMPLE = [65300, 282, 139, 17, 18, 17, 52, 18, 16, 53, 17]
EXAMPLE_LISTING = ("Ir_Werte:\t.dw   0xFF14\r\n\t.dw   0x011A\r\n\t.dw   0x008B\r\n"
                   "\t.dw   0x0011\r\n\t.dw   0x0012\r\n\t.dw   0x0011\r\n\t.dw   0x0034\r\n"
                   "\t.dw   0x0012\r\n\t.dw   0x0010\r\n\t.dw   0x0035\r\n\t.dw   0x0011\r\n")
EXAMPLE_FILE = {
    "irdump": ("IR_Tab:\t.db  23, 58, 145, 2\r\n.EQU\tToleranz  =  6\r\n"
               ".EQU\tIR_Low_size  =  3\r\n.EQU\tIR_High_size =  3\r\n \r\n.ifdef debug\r\n"
               + EXAMPLE_LISTING + ".endif\r\n").encode(),
    "irdump-fixtol": ("IR_Tab:\t.db  23, 58, 145, 2\r\n.EQU\tIR_Low_size  =  3\r\n"
                      ".EQU\tIR_High_size =  3\r\n \r\n" + EXAMPLE_LISTING).encode(),
}
TABLE_ROWS = ["Token Zaehler   Zeit",
              " 0     17       540.8 uS",
              " 1     52         1.6 mS",
              " 2     139        4.4 mS",
              " 3     282        9.0 mS"]
UNDERSCORES = "_" * 93
SEQUENCE = "4 3  2 0  0 0  1 0  0 1  0 0"


def raw_counts_for_stored(stored, corrected):
    """Raw counts that irdump stores as `stored` (entry 0 first, after a restart)."""
    if not corrected:
        return list(stored)
    return [(v - 2) % 65536 if i % 2 == 0 else (v + 4) % 65536 for i, v in enumerate(stored)]


class Screen:
    """What the tests read of a screen and type on it; the subclasses say how."""

    ENTER = "Enter"

    def rows(self):
        raise NotImplementedError

    def type(self, text):
        raise NotImplementedError

    def key(self, *names):
        raise NotImplementedError

    def text(self):
        return "\n".join(self.rows())

    def wait_for(self, fragment, timeout=10.0):
        fragment = fragment.rstrip(" ")  # trailing blanks are not read back
        try:
            return wait_until(lambda: fragment in self.text(), timeout, repr(fragment))
        except AssertionError:
            raise AssertionError(f"timed out waiting for {fragment!r}; screen:\n{self.text()}")

    def wait_for_rows(self, first_rows, timeout=10.0):
        """Waits until the screen's top rows are `first_rows`: a screen read
        while the program is still printing may show a message without the
        prompt that follows it."""
        try:
            wait_until(lambda: self.rows()[:len(first_rows)] == first_rows, timeout,
                       repr(first_rows))
        except AssertionError:
            raise AssertionError(f"timed out waiting for the rows {first_rows!r}; screen:\n"
                                 f"{self.text()}")

    def lines_starting(self, prefix):
        return sum(1 for row in self.rows() if row.startswith(prefix.rstrip(" ")))

    def answer(self, text):
        self.type(text)
        self.key(self.ENTER)


class TmuxScreen(Screen):
    """One program in a detached tmux session of its own, 100 x 37 cells."""

    def __init__(self, command, cwd, env):
        self.socket = f"irdump-e2e-{os.getpid()}-{time.monotonic_ns()}"
        self.exit_file = os.path.join(cwd, ".exit-code")
        shell = f"{' '.join(command)}; echo $? > {self.exit_file}; sleep 600"
        self._tmux("new-session", "-d", "-x", str(SCREEN_COLUMNS), "-y", str(SCREEN_ROWS),
                   "-c", cwd, *self._env_args(env), "sh", "-c", shell)

    @staticmethod
    def _env_args(env):
        args = []
        for key, value in env.items():
            args += ["-e", f"{key}={value}"]
        return args

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=True, capture_output=True, text=True).stdout

    def rows(self):
        text = self._tmux("capture-pane", "-p", "-t", "0")
        lines = text.split("\n")[:SCREEN_ROWS]
        return [line.rstrip() for line in lines] + [""] * (SCREEN_ROWS - len(lines))

    def type(self, text):
        self._tmux("send-keys", "-t", "0", "-l", text)

    def key(self, *names):
        self._tmux("send-keys", "-t", "0", *names)

    def printed_lines(self):
        """The pane's lines, where the program's standard output goes as well."""
        return [row.strip() for row in self.rows()]


    def exit_code(self, timeout=10.0):
        def read():
            try:
                with open(self.exit_file) as f:
                    content = f.read().strip()
                return content or None
            except FileNotFoundError:
                return None
        return int(wait_until(read, timeout, "program end"))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


class Run:
    """A private working folder, a microcontroller on COM<port> and a program
    on a screen: by default a tmux pane; `screen_factory(command, cwd, env)`
    gives another (a window)."""

    def __init__(self, program, port=7, screen_factory=TmuxScreen):
        self.workdir = tempfile.mkdtemp(prefix="irdump-e2e-")
        self.config_home = os.path.join(self.workdir, "config")
        self.port = port
        self.micro = Microcontroller(self.config_home, port)
        env = {"XDG_CONFIG_HOME": self.config_home, "HOME": self.workdir, "TERM": "xterm-256color",
               "DISPLAY": "", "WAYLAND_DISPLAY": "", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        self.screen = screen_factory([os.path.join(BUILD_DIR, program)], self.workdir, env)

    @property
    def table_file(self):
        return os.path.join(self.workdir, "IR_Dump.asm")

    def read_table_file(self):
        with open(self.table_file, "rb") as f:
            return f.read()

    def start_capture(self, tolerance="6"):
        self.screen.wait_for(PORT_PROMPT)
        self.screen.answer(str(self.port))
        if tolerance is not None:
            self.screen.wait_for(TOLERANCE_PROMPT)
            self.screen.answer(tolerance)
        self.screen.wait_for(CAPTURE_MESSAGE)

    def wait_for_results(self, timeout=10.0):
        """Waits until the views are shown and the next capture has begun,
        which the program does only after writing the table file."""
        def next_capture_begun():
            rows = self.screen.rows()
            return rows[0] == TABLE_ROWS[0] and CAPTURE_MESSAGE in rows[1:]
        wait_until(next_capture_begun, timeout, "the results and the next capture")

    def close(self):
        self.screen.close()
        self.micro.close()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
