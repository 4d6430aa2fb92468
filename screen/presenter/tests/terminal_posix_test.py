"""The text screen on a real terminal: terminal_posix_probe in a tmux pane of 100 x 37.

Checks the cells and colours the pane shows, the keys tmux sends as the
codes the program receives, clipping and repainting when the pane shrinks
and grows, the bell, and that the terminal's modes and screen come back
after a normal end, exit(-1) and every signal that ends the program, the
terminal's Ctrl+C and Ctrl+\ among them, and that a stop (Ctrl+Z or SIGTSTP)
gives the terminal back until the program continues with its screen.

Run as: python3 terminal_posix_test.py <build dir>
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile

from irdump_testing import BUILD_DIR, wait_until

def extended(scan_code):
    return scan_code * 256 + 255


ROW_GLYPHS = "╔══╗ äöüÄÖÜß ☺☻♥ ░▒▓█"
ROW_WRAPPED = "0123456789" * 10
# The palette colours 0 to 15 as the pane's SGR foreground codes.
ANSI_OF_VGA = [30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97]

# (tmux key name, or ("text", literal)), and the key code the program gets.
KEYS = [
    ("a", 97),
    (("text", "ä"), 0x84),
    (("text", "ß"), 0xE1),
    (("text", "€"), None),  # no code page 437 form: dropped
    ("Enter", 13),
    ("BSpace", 8),
    ("Tab", 9),
    ("C-a", 1),
    ("Space", 32),
    ("Up", extended(72)),
    ("Down", extended(80)),
    ("Left", extended(75)),
    ("Right", extended(77)),
    ("Home", extended(71)),
    ("End", extended(79)),
    ("PPage", extended(73)),
    ("NPage", extended(81)),
    ("IC", extended(82)),
    ("DC", extended(83)),
    ("F1", extended(59)),
    ("F5", extended(63)),
    ("F10", extended(68)),
    ("F11", extended(133)),
    ("F12", extended(134)),
    ("S-F1", extended(84)),
    ("C-F1", extended(94)),
    ("M-F1", extended(104)),
    ("C-Left", extended(115)),
    ("C-Right", extended(116)),
    ("C-Home", extended(119)),
    ("C-End", extended(117)),
    ("C-PPage", extended(132)),
    ("C-NPage", extended(118)),
    ("M-q", extended(16)),
]


class Tmux:
    """A tmux server of its own (private socket) with one pane running sh."""

    def __init__(self, work_dir):
        self.socket = "irdump-terminal-%d" % os.getpid()
        config = os.path.join(work_dir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g status off\nset -g default-size 100x37\n")
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env.pop("TMUX", None)
        self.run("-f", config, "new-session", "-d", "-s", "probe", "-x", "100", "-y", "37",
                 "env PS1='$ ' sh")

    def run(self, *args):
        result = subprocess.run(["tmux", "-u", "-L", self.socket, *args], env=self.env,
                                capture_output=True, text=True, check=True)
        return result.stdout

    def send(self, key):
        if isinstance(key, tuple):
            self.run("send-keys", "-t", "probe", "-l", key[1])
        else:
            self.run("send-keys", "-t", "probe", key)

    def type_line(self, text):
        self.send(("text", text))
        self.send("Enter")

    def type_command(self, text):
        """Types a command once the shell shows its prompt: typed ahead, the
        echo would come before the prompt and the output after it."""
        wait_until(self.shows_prompt, what="the shell's prompt",
                   show=lambda: "\n".join(self.rows()))
        self.type_line(text)

    def shows_prompt(self):
        filled = [row for row in self.rows() if row.strip()]
        return bool(filled) and filled[-1].strip() == "$"

    def rows(self):
        return self.run("capture-pane", "-p", "-t", "probe").split("\n")

    def row(self, number):
        rows = self.rows()
        return rows[number].rstrip() if number < len(rows) else ""

    def display(self, format_text):
        return self.run("display-message", "-p", "-t", "probe", format_text).strip()

    def kill(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env,
                       capture_output=True)


def expect(what, actual, expected):
    if actual != expected:
        raise AssertionError("%s: expected %r, got %r" % (what, expected, actual))


class ProbeRun:
    """One start of the probe from the pane's shell, with the terminal
    settings written down before and after it."""

    def __init__(self, tmux, probe, work_dir, name):
        self.tmux = tmux
        self.name = name
        self.log = os.path.join(work_dir, name + ".log")
        self.before = os.path.join(work_dir, name + ".before")
        self.after = os.path.join(work_dir, name + ".after")
        # A shell without job control, so that a signal that ends the probe
        # does not end the command list too: it catches the signals of the
        # terminal's keys itself (the probe, started anew, does not inherit
        # that); no core files.
        tmux.type_command("sh -c 'trap : INT QUIT; ulimit -c 0; stty -g > %s; %s %s; "
                       "echo %s-END $?; stty -g > %s'"
                       % (self.before, probe, self.log, name, self.after))
        wait_until(lambda: tmux.row(0) == "Terminal probe",
                   what="the probe's first row", show=self.show)

    def show(self):
        log = open(self.log).read() if os.path.exists(self.log) else "(no log)"
        return "\n".join(self.tmux.rows()) + "\n--- log:\n" + log

    def log_lines(self):
        if not os.path.exists(self.log):
            return []
        return open(self.log).read().splitlines()

    def keys(self):
        return [int(line.split()[1]) for line in self.log_lines() if line.startswith("key ")]

    def pid(self):
        wait_until(lambda: any(l.startswith("pid ") for l in self.log_lines()),
                   what="the pid", show=self.show)
        return int(next(l for l in self.log_lines() if l.startswith("pid ")).split()[1])

    def wait_for_keys(self, count):
        wait_until(lambda: len(self.keys()) >= count, what="%d keys" % count, show=self.show)

    def press(self, keys_and_codes):
        """Sends (key, code) pairs in batches, each once the probe has logged
        the one before: the key queue keeps only the last 15 keys."""
        for start in range(0, len(keys_and_codes), 8):
            batch = keys_and_codes[start:start + 8]
            count = len(self.keys()) + sum(1 for _, code in batch if code is not None)
            for key, _ in batch:
                self.tmux.send(key)
            self.wait_for_keys(count)

    def expect_end(self, exit_status):
        marker = "%s-END %d" % (self.name, exit_status)
        wait_until(lambda: any(r.strip() == marker for r in self.tmux.rows()),
                   what=marker, show=self.show)
        wait_until(lambda: os.path.exists(self.after) and os.path.getsize(self.after) > 0,
                   what="stty after the probe", show=self.show)
        expect("terminal modes after " + self.name, open(self.after).read(),
               open(self.before).read())
        self.expect_terminal_given_back("after " + self.name)

    def expect_terminal_given_back(self, when):
        expect("alternate screen " + when, self.tmux.display("#{alternate_on}"), "0")
        expect("cursor shown " + when, self.tmux.display("#{cursor_flag}"), "1")
        expect("auto-wrap " + when, self.tmux.display("#{wrap_flag}"), "1")

    def expect_screen_back(self, when):
        """The probe's screen, repainted in full, and its line editor getting
        keys one by one, as only a raw terminal gives them; then the line ends."""
        wait_until(lambda: self.tmux.display("#{alternate_on}") == "1"
                   and self.tmux.row(0) == "Terminal probe", what="the screen " + when,
                   show=self.show)
        for key in ["a", "Left", "b"]:
            self.tmux.send(key)
        wait_until(lambda: self.tmux.row(5) == "Eingabe: ba", what="keys " + when,
                   show=self.show)
        self.tmux.send("Enter")
        wait_until(lambda: "line 98 97" in self.log_lines(), what="the line", show=self.show)


def foreground_colours(line):
    """The characters of a captured row with their SGR foreground codes."""
    shown = []
    foreground = None
    for match in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
        if match.group(2) is not None:
            shown.append((match.group(2), foreground))
            continue
        for number in [int(n) for n in match.group(1).split(";") if n]:
            if number in (0, 39):
                foreground = None
            elif 30 <= number <= 37 or 90 <= number <= 97:
                foreground = number
    return shown


def check_texts_and_colours(tmux, run):
    # The probe may still be printing when its first rows appear.
    wait_until(lambda: tmux.row(4) == "0123456789" * 2
               and tmux.display("#{cursor_y},#{cursor_x}") == "5,9",
               what="the probe's rows and prompt", show=run.show)
    expect("row 1", tmux.row(1), ROW_GLYPHS)
    expect("row 3, a full row", tmux.row(3), ROW_WRAPPED)
    expect("row 4, the wrapped rest", tmux.row(4), "0123456789" * 2)
    coloured = tmux.run("capture-pane", "-p", "-e", "-t", "probe", "-S", "2", "-E", "2")
    expect("row 2 colours", foreground_colours(coloured.rstrip("\n"))[:16],
           [("0123456789ABCDEF"[i], ANSI_OF_VGA[i]) for i in range(16)])
    expect("cursor after the prompt", tmux.display("#{cursor_y},#{cursor_x}"), "5,9")


def check_line_editor(tmux, run):
    for key in ["a", "b", "Left", "Left", "X", "End", ("text", "ä"), "Home", "DC", "Enter"]:
        tmux.send(key)
    wait_until(lambda: any(l.startswith("line") for l in run.log_lines()),
               what="the typed line", show=run.show)
    expect("typed line", [l for l in run.log_lines() if l.startswith("line")], ["line 97 98 132"])
    wait_until(lambda: tmux.row(6) == "Zeile: abä", what="the echoed line", show=run.show)


def check_resize(tmux, run):
    tmux.run("resize-window", "-t", "probe", "-x", "80", "-y", "24")
    wait_until(lambda: tmux.display("#{pane_height}") == "24", what="the small pane", show=run.show)
    # Twenty keys print rows 7 to 26: the last three lie below the small pane,
    # whose own last row says how small it is.
    letters = "cdefghijklmnoprstuvw"
    run.press([(letter, ord(letter)) for letter in letters])
    wait_until(lambda: tmux.row(22) == "Taste %d" % ord(letters[15]),
               what="the last screen row of the small pane", show=run.show)
    expect("row 3 clipped", tmux.row(3), ROW_WRAPPED[:80])
    expect("the small pane's notice", tmux.row(23),
           "The screen needs 100 x 37 characters, this terminal has 80 x 24: make it larger.")
    # Grown back, the pane shows what it could not show before only once
    # the program has repainted.
    tmux.run("resize-window", "-t", "probe", "-x", "100", "-y", "37")
    wait_until(lambda: tmux.row(26) == "Taste %d" % ord(letters[19]),
               what="the rows below the small pane", show=run.show)
    expect("row 3 in full", tmux.row(3), ROW_WRAPPED)
    expect("row 24", tmux.row(24), "Taste %d" % ord(letters[17]))


def check_keys(tmux, run):
    already = len(run.keys())
    run.press(KEYS)
    expect("key codes", run.keys()[already:], [code for _, code in KEYS if code is not None])
    # Escape alone arrives once the terminal stays quiet after it.
    run.press([("Escape", 27)])
    run.press([("a", 97)])
    expect("Escape, then a", run.keys()[-2:], [27, 97])


def check_bell(tmux, run):
    expect("no bell yet", tmux.display("#{window_bell_flag}"), "0")
    tmux.send("b")
    wait_until(lambda: tmux.display("#{window_bell_flag}") == "1", what="the bell", show=run.show)


def process_state(pid):
    """The state letter of process `pid` (T: stopped)."""
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def check_stops(tmux, probe, work_dir):
    # A stop from outside gives the terminal back; SIGCONT takes it again.
    run = ProbeRun(tmux, probe, work_dir, "TSTP")
    pid = run.pid()
    os.kill(pid, signal.SIGTSTP)
    wait_until(lambda: tmux.display("#{alternate_on}") == "0", what="the normal screen",
               show=run.show)
    run.expect_terminal_given_back("while stopped")
    os.kill(pid, signal.SIGCONT)
    run.expect_screen_back("after SIGCONT")
    tmux.send("q")
    run.expect_end(0)

    # Ctrl+Z stops the whole job and the shell takes the terminal, with its
    # modes as they were; fg brings the screen back, raw.
    run = ProbeRun(tmux, probe, work_dir, "CTRL-Z")
    pid = run.pid()
    tmux.send("C-z")
    wait_until(lambda: tmux.display("#{alternate_on}") == "0", what="the shell", show=run.show)
    run.expect_terminal_given_back("while stopped")
    # The shell waits for sh, which stops at once, so it may take the
    # terminal before the probe has given it back: its prompt may land on
    # the probe's screen, which then goes, or come before the modes are
    # back, and keys typed then would reach a raw terminal. Stopped, the
    # probe has given back everything; an empty line then shows a prompt.
    wait_until(lambda: process_state(pid) == "T", what="the probe to stop", show=run.show)
    tmux.type_line("")
    stopped = os.path.join(work_dir, "stopped.stty")
    tmux.type_command("stty -g > %s" % stopped)
    wait_until(lambda: os.path.exists(stopped) and os.path.getsize(stopped) > 0,
               what="stty while stopped", show=run.show)
    expect("terminal modes while stopped", open(stopped).read(), open(run.before).read())
    tmux.type_command("fg")
    run.expect_screen_back("after fg")
    tmux.send("q")
    run.expect_end(0)


def main():
    build_dir = BUILD_DIR
    probe = os.path.join(os.path.abspath(build_dir), "tests", "terminal_posix_probe")
    if shutil.which("tmux") is None:
        raise SystemExit("tmux is not installed")
    if not os.path.exists(probe):
        raise SystemExit("no probe at " + probe)
    with tempfile.TemporaryDirectory() as work_dir:
        tmux = Tmux(work_dir)
        try:
            run = ProbeRun(tmux, probe, work_dir, "NORMAL")
            check_texts_and_colours(tmux, run)
            check_line_editor(tmux, run)
            check_resize(tmux, run)
            check_keys(tmux, run)
            check_bell(tmux, run)
            tmux.send("q")
            run.expect_end(0)

            run = ProbeRun(tmux, probe, work_dir, "EXIT")
            tmux.type_line("")
            tmux.send("x")
            run.expect_end(255)

            for name, number in [("TERM", signal.SIGTERM), ("INT", signal.SIGINT),
                                 ("HUP", signal.SIGHUP), ("QUIT", signal.SIGQUIT),
                                 ("ABRT", signal.SIGABRT), ("USR1", signal.SIGUSR1),
                                 ("ALRM", signal.SIGALRM), ("PIPE", signal.SIGPIPE)]:
                run = ProbeRun(tmux, probe, work_dir, name)
                os.kill(run.pid(), number)
                run.expect_end(128 + number)

            # The terminal's own keys: Ctrl+C and Ctrl+\ end the program.
            for name, key, number in [("CTRL-C", "C-c", signal.SIGINT),
                                      ("CTRL-BACKSLASH", "C-\\", signal.SIGQUIT)]:
                run = ProbeRun(tmux, probe, work_dir, name)
                run.pid()
                tmux.send(key)
                run.expect_end(128 + number)

            check_stops(tmux, probe, work_dir)
        finally:
            tmux.kill()
    print("terminal test passed")


if __name__ == "__main__":
    main()
