"""irlearn as a person uses it: in a terminal (a tmux pane), against the
measuring firmware running in the simulator (irsim --board), which replays a
remote's presses one per opening of the port; then the learned remote read
back from the files irlearn wrote."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from irdump_testing import wait_until

BUILD_DIR = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
IRLEARN = os.path.join(BUILD_DIR, "irlearn")
IRSIM = os.path.join(BUILD_DIR, "irsim")
PORT = 31
TARGET = "atmega328p-16mhz"


def nec_micros(address, command):
    """A NEC frame, a pause and its repeat frame, in microseconds."""
    bits = []
    for byte in (address, address ^ 0xFF, command, command ^ 0xFF):
        bits += [(byte >> i) & 1 for i in range(8)]
    frame = [9000, 4500]
    for bit in bits:
        frame += [562, 1687 if bit else 562]
    return frame + [562, 40000, 9000, 2250, 562]


def flipper_file(presses):
    """A Flipper file of raw signals, one per (name, command) press."""
    text = "Filetype: IR signals file\nVersion: 1\n"
    for name, command in presses:
        data = " ".join(str(d) for d in nec_micros(0x04, command))
        text += (f"# \nname: {name}\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\n"
                 f"data: {data}\n")
    return text


class Pane:
    """One program in a detached tmux session of its own."""

    def __init__(self, command, cwd, env):
        self.socket = f"irlearn-{os.getpid()}-{time.monotonic_ns()}"
        self.exit_file = os.path.join(cwd, ".exit-code")
        shell = f"{' '.join(command)}; echo $? > {self.exit_file}; sleep 600"
        env_args = []
        for key, value in env.items():
            env_args += ["-e", f"{key}={value}"]
        self._tmux("new-session", "-d", "-x", "160", "-y", "50", "-c", cwd, *env_args,
                   "sh", "-c", shell)

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=True, capture_output=True, text=True).stdout

    def text(self):
        return self._tmux("capture-pane", "-p", "-J", "-t", "0")

    def wait_for(self, fragment, timeout=30.0):
        wait_until(lambda: fragment in self.text(), timeout, repr(fragment), show=self.text)

    def answer(self, line):
        self._tmux("send-keys", "-t", "0", "-l", line)
        self._tmux("send-keys", "-t", "0", "Enter")

    def exit_code(self):
        def read():
            try:
                with open(self.exit_file) as f:
                    return f.read().strip() or None
            except FileNotFoundError:
                return None
        return int(wait_until(read, 15, "irlearn to end", show=self.text))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def board_simulated():
    help_text = subprocess.run([IRSIM, "--help"], capture_output=True, text=True).stdout
    return "--board" in help_text


class LearnOnTheBoard(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="irlearn-board-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.env = {"XDG_CONFIG_HOME": os.path.join(self.work, "config"), "HOME": self.work,
                    "TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}

    def start_board(self, presses):
        replay = os.path.join(self.work, "presses.ir")
        with open(replay, "w") as f:
            f.write(flipper_file(presses))
        irsim = subprocess.Popen([IRSIM, "--port", str(PORT), "--board", TARGET, "--replay", replay],
                                 env=dict(os.environ, **self.env), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        self.addCleanup(irsim.wait)
        self.addCleanup(irsim.terminate)
        link = os.path.join(self.env["XDG_CONFIG_HOME"], "irdump", f"COM{PORT}")
        wait_until(lambda: os.path.lexists(link), what="irsim's port link")

    def learn(self, *arguments):
        pane = Pane([IRLEARN, *arguments], self.work, self.env)
        self.addCleanup(pane.close)
        return pane

    def read(self, name):
        with open(os.path.join(self.work, name)) as f:
            return f.read()

    @unittest.skipUnless(board_simulated(), "irsim was built without the simulator")
    def test_keys_learned_on_the_board_are_written_after_each_and_read_back(self):
        self.start_board([("POWER", 8), ("POWER", 8), ("WRONG", 10), ("MUTE", 9), ("MUTE", 9), ("MUTE", 9),
                          ("MUTE", 13), ("MUTE", 13)])
        pane = self.learn("--port", str(PORT), "POWER", "MUTE")
        pane.wait_for("POWER: NEC, address 0x04, command 0x08, 67 durations, repeat frame of 3 "
                      "durations, no position changed between the presses")
        pane.wait_for("1 of 2 keys")
        # Saved before the next question, so that Ctrl+C now keeps POWER.
        self.assertIn("KEY_POWER = 0", self.read("IR_Keys.inc"))
        pane.answer("")
        pane.wait_for("MUTE is not learned: the presses differ in the command (0x0A and 0x09)")
        pane.answer("")
        pane.wait_for("2 of 2 keys")
        # The last key again, with what the remote sends now.
        pane.answer("-")
        pane.wait_for("MUTE: NEC, address 0x04, command 0x0D")
        pane.answer("")
        self.assertEqual(pane.exit_code(), 0)
        self.assertIn("2 keys in IR_Keys.inc, ir_keys.h, remote.ir and remote.lircd.conf",
                      pane.text())
        keys = self.read("IR_Keys.inc")
        self.assertIn(".equ KEY_POWER = 0", keys)
        self.assertIn(".equ KEY_MUTE = 1", keys)
        self.assertIn("#define IR_KEY_MUTE 1", self.read("ir_keys.h"))

        # The remote's own files give the same keys back.
        for remote_file in ("remote.ir", "remote.lircd.conf"):
            out = subprocess.run([IRLEARN, "--name", "again", remote_file], cwd=self.work,
                                 capture_output=True, text=True)
            self.assertEqual(out.returncode, 0, out.stderr)
            self.assertIn("MUTE: NEC, address 0x04, command 0x0D, 67 durations, repeat frame of 3",
                          out.stdout)
            self.assertIn("2 keys written to IR_Keys.inc, ir_keys.h, again.ir and again.lircd.conf",
                          out.stdout)

    def test_a_port_that_does_not_open_ends_with_its_reason(self):
        pane = self.learn("--port", "250", "POWER")
        pane.wait_for("COM250")
        self.assertEqual(pane.exit_code(), 1)
        self.assertFalse(os.path.exists(os.path.join(self.work, "IR_Keys.inc")))


class LearnFromFiles(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="irlearn-files-")
        self.addCleanup(shutil.rmtree, self.work, True)

    def run_irlearn(self, *arguments):
        return subprocess.run([IRLEARN, *arguments], cwd=self.work, capture_output=True, text=True)

    def test_clashing_keys_are_named_and_the_files_still_written(self):
        with open(os.path.join(self.work, "tv.ir"), "w") as f:
            f.write(flipper_file([("UP", 1), ("DOWN", 2), ("ALSO_UP", 1)]))
        out = self.run_irlearn("tv.ir")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("UP and ALSO_UP cannot be told apart: the remote sends the same code for both",
                      out.stdout)
        self.assertTrue(os.path.exists(os.path.join(self.work, "remote.lircd.conf")))

    def test_wrong_arguments_and_unreadable_files(self):
        for arguments, status, message in (
                ((), 2, "give --port N to learn from the board, or the files to learn from"),
                (("--tolerance", "0", "x.ir"), 2, "--tolerance wants"),
                (("--port", "3", "A", "a"), 2, "\"a\" would be the same symbol as A."),
                (("missing.ir",), 1, "cannot read missing.ir")):
            out = self.run_irlearn(*arguments)
            self.assertEqual(out.returncode, status, arguments)
            self.assertIn(message, out.stderr)


if __name__ == "__main__":
    unittest.main()
