"""Every built program answers --help and --version alike, and the two
programs that take no argument refuse any other with one line of usage
before any prompt can start."""
import os
import re
import subprocess
import sys
import unittest
from pathlib import Path

BUILD = None
PLAIN_PROGRAMS = ('irdump', 'irdump-fixtol')


def programs():
    """Every program the build makes for a user, as ./run reads them."""
    return (BUILD / 'programs.txt').read_text().split()


def project_version():
    cache = (BUILD / 'CMakeCache.txt').read_text()
    return re.search(r'^CMAKE_PROJECT_VERSION:STATIC=(.+)$', cache, re.M).group(1)


def run(program, *args, stdout=subprocess.PIPE):
    # No display and no terminal: a program that wrongly went on to its
    # prompts would end at once with the status of a missing screen.
    env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
    return subprocess.run([str(BUILD / program), *args], stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=subprocess.PIPE, env=env, timeout=30)


class StandardOptionsTest(unittest.TestCase):
    def test_help_shows_usage_options_and_the_manual_on_standard_output(self):
        self.assertTrue({'irdump', 'irdump-fixtol', 'irsim', 'irinfo'} <= set(programs()))
        for program in programs():
            with self.subTest(program=program):
                result = run(program, '--help')
                self.assertEqual((result.returncode, result.stderr), (0, b''))
                text = result.stdout.decode()
                self.assertTrue(text.startswith('Usage: ' + program + ' '), text)
                self.assertIn('\n  --help ', text)
                self.assertIn('\n  --version ', text)
                self.assertIn('\nExit status: ', text)
                self.assertTrue(text.endswith('\nThe manual: man ' + program + '\n'), text)

    def test_version_names_the_program_the_release_and_the_licence(self):
        version = project_version()
        for program in programs():
            with self.subTest(program=program):
                result = run(program, '--version')
                self.assertEqual((result.returncode, result.stderr), (0, b''))
                lines = result.stdout.decode().splitlines()
                name = program if program == 'irdump' else program + ' (irdump)'
                self.assertEqual(lines[0], name + ' ' + version)
                self.assertIn('GPL version 2 or later', lines[2])

    def test_a_help_that_cannot_be_written_fails(self):
        for program in programs():
            with self.subTest(program=program), open('/dev/full', 'wb') as full:
                self.assertEqual(run(program, '--help', stdout=full).returncode, 1)

    def test_any_other_argument_gets_one_line_of_usage_and_status_2(self):
        for program in PLAIN_PROGRAMS:
            for args in (['3'], ['--port=3'], ['--help', '3'], ['--'], ['--versions'], ['']):
                with self.subTest(program=program, args=args):
                    result = run(program, *args)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stdout, b'')
                    self.assertEqual(result.stderr.decode(),
                                     'Usage: ' + program + ' [--help | --version]\n')


if __name__ == '__main__':
    BUILD = Path(sys.argv[1])
    unittest.main(argv=sys.argv[:1])
