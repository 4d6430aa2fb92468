"""The port link of the built irsim: made in a private directory, refused
when the name is taken, and removed on every way out."""
import os
import signal
import stat
import subprocess
import tempfile
import unittest

from irdump_testing import BUILD_DIR, wait_until
from irdump_testing.irsim_driver import Irsim, find_irsim

PROGRAM = None


class LinkLifecycleTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.config = os.path.join(self.temp.name, 'cfg')
        self.link = os.path.join(self.config, 'irdump', 'COM7')
        self.running = []

    def tearDown(self):
        for irsim in self.running:
            irsim.stop()
        self.temp.cleanup()

    def start(self, *args):
        irsim = Irsim(PROGRAM, self.config, '--port', '7', *args)
        self.running.append(irsim)
        return irsim

    def start_linked(self, *args):
        irsim = self.start(*args)
        wait_until(lambda: os.path.islink(self.link), what='the link')
        return irsim

    def run_once(self, *args):
        env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        return subprocess.run([PROGRAM, *args], env=env, capture_output=True, timeout=10,
                              stdin=subprocess.DEVNULL)

    def test_link_points_to_the_pty_in_new_private_directories(self):
        irsim = self.start_linked()
        device = os.readlink(self.link)
        self.assertTrue(device.startswith('/dev/pts/'), device)
        self.assertIn('COM7 (%s); type 7 at irdump' % device, irsim.wait_for_line('sending NEC'))
        for directory in (self.config, os.path.dirname(self.link)):
            self.assertEqual(stat.S_IMODE(os.stat(directory).st_mode), 0o700, directory)

    def test_each_ending_signal_removes_the_link(self):
        # SIGQUIT is Ctrl+\ in irsim's terminal; SIGABRT stands for the faults
        # that end the program inside their handler.
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
                    signal.SIGALRM, signal.SIGABRT):
            with self.subTest(signal=sig.name):
                irsim = self.start_linked()
                irsim.wait_for_line('sending')
                irsim.process.send_signal(sig)
                # The signal is raised again after the clean-up, so the exit
                # status still tells that it ended the program.
                self.assertEqual(irsim.process.wait(5), -sig)
                self.assertFalse(os.path.lexists(self.link))

    def test_q_and_the_end_of_input_remove_the_link(self):
        irsim = self.start_linked()
        irsim.press(b'q')
        self.assertEqual(irsim.process.wait(5), 0)
        self.assertFalse(os.path.lexists(self.link))
        irsim = self.start_linked()
        irsim.process.stdin.close()
        self.assertEqual(irsim.process.wait(5), 0)
        self.assertFalse(os.path.lexists(self.link))

    def test_refuses_an_existing_file_or_link_and_leaves_it_as_it_was(self):
        os.makedirs(os.path.dirname(self.link))
        with open(self.link, 'w') as f:
            f.write('keep\n')
        result = self.run_once('--port', '7')
        self.assertEqual(result.returncode, 1)
        message = result.stderr.decode()
        self.assertIn('COM7 already exists (a file)', message)
        self.assertIn("rm '%s'" % self.link, message)
        with open(self.link) as f:
            self.assertEqual(f.read(), 'keep\n')
        os.remove(self.link)
        # A link left behind by an irsim that was killed is refused as well.
        os.symlink('/dev/pts/9999', self.link)
        result = self.run_once('--port', '7')
        self.assertEqual(result.returncode, 1)
        self.assertIn('(a link to /dev/pts/9999)', result.stderr.decode())
        self.assertEqual(os.readlink(self.link), '/dev/pts/9999')

    def test_refuses_a_port_that_another_irsim_holds(self):
        first = self.start_linked()
        device = os.readlink(self.link)
        result = self.run_once('--port', '7')
        self.assertEqual(result.returncode, 1)
        self.assertIn('already exists', result.stderr.decode())
        self.assertEqual(os.readlink(self.link), device)
        first.press(b'q')
        self.assertEqual(first.process.wait(5), 0)
        self.assertFalse(os.path.lexists(self.link))

    def test_keeps_a_link_that_no_longer_points_to_its_pty(self):
        irsim = self.start_linked()
        os.remove(self.link)
        os.symlink('/dev/null', self.link)
        irsim.process.send_signal(signal.SIGTERM)
        irsim.process.wait(5)
        self.assertEqual(os.readlink(self.link), '/dev/null')

    def test_bad_options_fail_before_any_link_is_made(self):
        result = self.run_once('--port', '0')
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr.decode(),
                         "irsim: --port wants a whole number from 1 to 2147483647, not '0'\n")
        self.assertFalse(os.path.lexists(self.config))

    def test_help_documents_every_option(self):
        result = self.run_once('--help')
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode()
        for option in ('--port', '--pace', '--every', '--burst', '--replay', '--format', '--signal',
                       '--coding', '--address', '--command', '--repeats', '--jitter', '--skew',
                       '--seed', '--help'):
            self.assertIn('\n  ' + option + ' ', text)


if __name__ == '__main__':
    PROGRAM = find_irsim(BUILD_DIR)
    unittest.main()
