"""Reads the built irsim's port the way irdump does: opened raw through the
link, locked, exclusive, input flushed; then closed and opened again between
captures. As root the test runs as nobody, so that the exclusive mode is in
force as it is for a user."""
import fcntl
import os
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import tty
import unittest

import irdump_testing
from irdump_testing import wait_until
from irdump_testing.irsim_driver import Irsim, find_irsim

PROGRAM = None
NOBODY = 65534

# SIRC address 1 command 21 with no jitter and no skew: the leader, then
# every bit's space and mark (commands bits 1010100, address bits 10000).
SIRC_FRAME = [75, 19, 38, 19, 19, 19, 38, 19, 19, 19, 38, 19, 19,
              19, 19, 19, 38, 19, 19, 19, 19, 19, 19, 19, 19]


def open_like_irdump(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    fcntl.ioctl(fd, termios.TIOCEXCL)
    tty.setraw(fd, termios.TCSANOW)  # as irdump: its one flush comes last
    settings = termios.tcgetattr(fd)
    settings[4] = settings[5] = termios.B38400
    termios.tcsetattr(fd, termios.TCSANOW, settings)
    termios.tcflush(fd, termios.TCIFLUSH)
    return fd


def read_counts(fd, count, timeout=10.0):
    data = b''
    deadline = time.monotonic() + timeout
    while len(data) < 2 * count and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            data += os.read(fd, 65536)
    return [data[i] * 256 + data[i + 1] for i in range(0, len(data) - 1, 2)]


def nothing_more(fd, wait=0.3):
    ready, _, _ = select.select([fd], [], [], wait)
    return not ready


class IrsimPortCase(unittest.TestCase):
    """An irsim on COM5; `irsim_options` says what it sends."""

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        config = os.path.join(self.temp.name, 'cfg')
        self.link = os.path.join(config, 'irdump', 'COM5')
        self.irsim = Irsim(PROGRAM, config, '--port', '5', *self.irsim_options())
        wait_until(lambda: os.path.islink(self.link), what='the link')

    def tearDown(self):
        self.irsim.stop()
        self.temp.cleanup()


class PortReadTest(IrsimPortCase):
    def irsim_options(self):
        return ['--jitter', '0', '--skew', '0', '--coding', 'sirc', '--address', '1',
                '--command', '21']

    def test_one_key_press_gives_a_restart_value_and_one_frame(self):
        fd = open_like_irdump(self.link)
        self.irsim.press(b' ')
        self.assertEqual(read_counts(fd, 26), [0xFFF0] + SIRC_FRAME)
        self.assertTrue(nothing_more(fd))
        os.close(fd)

    def test_port_opens_again_after_a_capture_and_loses_what_came_meanwhile(self):
        fd = open_like_irdump(self.link)
        self.irsim.press(b' ')
        self.assertEqual(read_counts(fd, 26)[1:], SIRC_FRAME)
        os.close(fd)
        self.irsim.wait_for_line('COM5 closed')
        self.irsim.press(b' ')
        self.irsim.wait_for_line('lost: no program has COM5 open')
        # The port was exclusive; a pty keeps that mode past the close.
        fd = open_like_irdump(self.link)
        self.irsim.press(b' ')
        counts = read_counts(fd, 26)
        self.assertEqual(counts[0] >> 8, 0xFF)
        self.assertEqual(counts[1:], SIRC_FRAME)
        self.assertTrue(nothing_more(fd))
        os.close(fd)


class FastBurstTest(IrsimPortCase):
    """A burst far larger than the pty's buffers arrives whole and in order."""
    FRAMES = 2000

    def irsim_options(self):
        return ['--jitter', '0', '--skew', '0', '--coding', 'sirc', '--pace', 'fast',
                '--burst', str(self.FRAMES)]

    def test_burst_arrives_whole(self):
        fd = open_like_irdump(self.link)
        # A reader that falls behind fills the pty, so irsim has to wait for
        # room and go on with partial writes.
        time.sleep(0.3)
        expected = 1 + self.FRAMES * 25 + self.FRAMES - 1
        counts = read_counts(fd, expected, timeout=30)
        os.close(fd)
        self.assertEqual(len(counts), expected)
        self.assertEqual(counts[0], 0xFFF0)
        self.assertEqual([c for c in counts[1:] if c >> 8 == 0xFF], [])
        # Every frame starts with the 2.4 ms leader, 26 values after the last.
        self.assertEqual({counts[1 + 26 * k] for k in range(self.FRAMES)}, {75})


class ReplayTest(IrsimPortCase):
    def irsim_options(self):
        self.capture = os.path.join(self.temp.name, 'capture.txt')
        with open(self.capture, 'w') as f:
            f.write('space 50000\npulse 9000\nspace 4500\npulse 560\n')
        return ['--replay', self.capture]

    def test_each_opening_gets_the_capture_in_counts(self):
        # 50 ms of idle line are 6 units of 8.192 ms.
        for _ in range(2):
            fd = open_like_irdump(self.link)
            self.assertEqual(read_counts(fd, 4), [0xFF06, 281, 141, 18])
            os.close(fd)
            self.irsim.wait_for_line('COM5 closed')


def run_as_nobody_if_root(build_dir):
    """Starts this script again as nobody when run as root; returns its exit code,
    or None when the tests should run in this process. Nobody may not be able to
    enter the checkout or the build folder (a clone in a private folder), so the
    script, what it imports and irsim are copied to a folder of their own first."""
    python = shutil.which('python3', path='/usr/bin:/bin')
    setpriv = shutil.which('setpriv')
    if os.geteuid() != 0 or not python or not setpriv:
        return None
    staging = tempfile.mkdtemp(prefix='irsim-port-read-')
    try:
        os.chmod(staging, 0o755)
        shutil.copy(__file__, staging)
        shutil.copytree(os.path.dirname(irdump_testing.__file__),
                        os.path.join(staging, 'irdump_testing'),
                        ignore=shutil.ignore_patterns('__pycache__'))
        shutil.copy2(find_irsim(build_dir), staging)
        command = [setpriv, '--reuid=%d' % NOBODY, '--regid=%d' % NOBODY, '--clear-groups',
                   python, os.path.join(staging, os.path.basename(__file__)), staging]
        env = dict(os.environ, PYTHONPATH=staging)
        return subprocess.run(command, cwd=staging, env=env).returncode
    finally:
        shutil.rmtree(staging, ignore_errors=True)


if __name__ == '__main__':
    code = run_as_nobody_if_root(irdump_testing.BUILD_DIR)
    if code is not None:
        sys.exit(code)
    PROGRAM = find_irsim(irdump_testing.BUILD_DIR)
    unittest.main()
