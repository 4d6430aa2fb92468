"""The whole chain in the simulator: a NEC frame measured by the measuring
firmware (irsim --board), captured by irdump on the terminal, turned into
IR_Dump.asm, assembled into the decoder with `debug`, and the decoder run on
the same frame and on another key's frame."""

import os
import shutil
import subprocess
import tempfile
import unittest


from irdump_testing.e2e import (BUILD_DIR, CAPTURE_MESSAGE, PORT_PROMPT, TOLERANCE_PROMPT,
                        UNDERSCORES, TmuxScreen, wait_until)

FIRMWARE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TARGET = "atmega328p-16mhz"
ADDRESS = 0x07
KEY, OTHER_KEY = 0x21, 0x5A
MATCHED, NOT_MATCHED = 0xFF, 0xFE
PORT = 23


def shown_sequence(rows):
    """irdump's token sequence as the pulse sequence view shows it: the
    lines of index pairs below the table, without their position rulers."""
    start = rows.index(UNDERSCORES) + 1
    indices = []
    for row in rows[start:]:
        if row.startswith(CAPTURE_MESSAGE[:20]):
            break
        words = row.split()
        # Rulers: a line of underscores, and the positions of the pairs, which
        # grow by 2 from 0.
        if row == UNDERSCORES or (len(words) > 1 and int(words[1]) - int(words[0]) == 2):
            continue
        indices += [int(w) for w in words]
    return indices


class Chain(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="irdump-chain-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.env = {"XDG_CONFIG_HOME": os.path.join(self.work, "config"), "HOME": self.work,
                    "TERM": "xterm-256color", "DISPLAY": "", "WAYLAND_DISPLAY": "",
                    "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}

    def start_board(self):
        """irsim with the measuring firmware: one frame each time the port opens."""
        irsim = subprocess.Popen(
            [os.path.join(BUILD_DIR, "irsim"), "--port", str(PORT), "--board", TARGET,
             "--burst", "1", "--address", str(ADDRESS), "--command", str(KEY),
             "--jitter", "0", "--skew", "0"],
            env=dict(os.environ, **self.env), stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.addCleanup(irsim.wait)
        self.addCleanup(irsim.terminate)
        link = os.path.join(self.env["XDG_CONFIG_HOME"], "irdump", f"COM{PORT}")
        wait_until(lambda: os.path.lexists(link), what="irsim's port link")

    def capture_with_irdump(self):
        screen = TmuxScreen([os.path.join(BUILD_DIR, "irdump")], self.work, self.env)
        self.addCleanup(screen.close)
        screen.wait_for(PORT_PROMPT)
        screen.answer(str(PORT))
        screen.wait_for(TOLERANCE_PROMPT)
        screen.answer("6")
        screen.wait_for(CAPTURE_MESSAGE)
        screen.wait_for("." * 68, timeout=20)  # the restart value and the NEC frame's 67
        screen.type(" ")
        wait_until(lambda: screen.rows()[0].startswith("Token")
                   and CAPTURE_MESSAGE in screen.rows()[1:], what="irdump's results")
        return shown_sequence(screen.rows())

    def assemble_decoder(self):
        result = subprocess.run(
            ["avra", "-I", FIRMWARE_DIR, "-D", "ATMEGA328P", "-D", "F_CPU=16000000", "-D", "debug",
             "-o", "decoder.hex", "-e", "decoder.eep.hex", "-d", "decoder.obj", os.path.join(FIRMWARE_DIR, "decoder.asm")],
            cwd=self.work, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return os.path.join(self.work, "decoder.hex")

    def test_the_decoder_knows_the_key_that_irdump_captured(self):
        self.start_board()
        sequence = self.capture_with_irdump()
        # The restart value and 67 durations, then the pair that reaches the
        # entry one past the capture.
        captured = 68
        self.assertEqual(len(sequence), captured + 2)
        hex_file = self.assemble_decoder()
        out = subprocess.run(
            [os.path.join(BUILD_DIR, "tests", "decoder_run_probe"), TARGET, hex_file,
             str(ADDRESS), str(KEY), str(OTHER_KEY)],
            capture_output=True, text=True, check=True, timeout=60).stdout
        same, other = [[int(b, 16) for b in line.split()] for line in out.splitlines()]
        self.assertEqual(same, sequence[:captured] + [MATCHED])
        self.assertEqual(other[-1], NOT_MATCHED)
        self.assertNotEqual(other[:-1], sequence[:captured])


if __name__ == "__main__":
    unittest.main()
