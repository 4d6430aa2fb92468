"""What the built irsim says about a replay file it cannot use: it ends with
status 2, sends nothing, and its message is safe to show on a terminal."""
import os
import subprocess
import sys
import tempfile
import unittest

from irdump_testing.irsim_driver import find_irsim

PROGRAM = None
LIMIT = 4 << 20


class ReplayFileTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.config = os.path.join(self.temp.name, 'cfg')

    def tearDown(self):
        self.temp.cleanup()

    def replay(self, path):
        env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        result = subprocess.run([PROGRAM, '--port', '7', '--replay', path], env=env,
                                capture_output=True, timeout=20, stdin=subprocess.DEVNULL)
        # A refused file never gets as far as the port.
        self.assertFalse(os.path.exists(os.path.join(self.config, 'irdump', 'COM7')))
        return result.returncode, result.stderr

    def write(self, name, data):
        path = os.path.join(self.temp.name, name)
        with open(path, 'wb') as f:
            f.write(data)
        return path

    def test_an_endless_device_is_refused_at_the_limit(self):
        code, error = self.replay('/dev/zero')
        self.assertEqual(code, 2)
        self.assertEqual(error, b'irsim: cannot read /dev/zero: it is larger than 4 MiB, '
                                b'the most a replay reads\n')

    def test_a_file_just_over_the_limit_is_refused_and_one_at_it_is_read(self):
        over = self.write('over.txt', b'18 ' * (LIMIT // 3) + b'18 18')
        self.assertEqual(self.replay(over)[1],
                         b'irsim: cannot read ' + over.encode() +
                         b': it is larger than 4 MiB, the most a replay reads\n')
        # At the limit the file is read and parsed: its one fault is named.
        at = self.write('at.txt', b'18 ' * (LIMIT // 3 - 1) + b'x  \n')
        self.assertEqual(os.path.getsize(at), LIMIT)
        self.assertEqual(self.replay(at)[1],
                         b"irsim: " + at.encode() + b":1: 'x' is not a count\n")

    def test_a_directory_is_named_as_one(self):
        code, error = self.replay(self.temp.name)
        self.assertEqual(code, 2)
        self.assertEqual(error, b'irsim: cannot read ' + self.temp.name.encode() +
                                b': is a directory\n')

    def test_unprintable_bytes_of_the_file_are_shown_escaped(self):
        path = self.write('esc.txt', b'281 141\n18 \x1b]0;owned\x07\x00x\xc3\xa9\n')
        code, error = self.replay(path)
        self.assertEqual(code, 2)
        self.assertEqual(error, b"irsim: " + path.encode() +
                                b":2: '\\x1B]0;owned\\x07\\x00x\\xC3\\xA9' is not a count\n")


if __name__ == '__main__':
    PROGRAM = find_irsim(sys.argv.pop(1) if len(sys.argv) > 1 else '.')
    unittest.main()
