"""The built irinfo as a user and a script call it: the report, the JSON,
the exports, and the errors with their exit status."""
import json
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None

FLIPPER = """Filetype: IR signals file
Version: 1
# 
name: Power
type: parsed
protocol: NECext
address: 34 12 00 00
command: 56 00 00 00
# 
name: Odd
type: raw
frequency: 38000
duty_cycle: 0.330000
data: 300 1000 300 1000 2000 300 700 300 1500
"""


class IrinfoTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.file = self.write('remote.ir', FLIPPER)

    def tearDown(self):
        self.temp.cleanup()

    def write(self, name, text):
        path = os.path.join(self.temp.name, name)
        with open(path, 'w') as f:
            f.write(text)
        return path

    def run_irinfo(self, *args):
        return subprocess.run([PROGRAM, *args], capture_output=True, timeout=20,
                              stdin=subprocess.DEVNULL)

    def test_the_report_names_each_coding_or_says_why_not(self):
        result = self.run_irinfo(self.file)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = result.stdout.decode()
        self.assertIn('\n  NEC extended: address 0x1234, command 0x56\n'
                      '  Arduino IRremote: Raw-Data=0xA9561234 (32 bits, the first received lowest;'
                      ' before IRremote 3.0: 0x2C486A95, the first received highest)\n', text)
        self.assertIn('\n  unknown: 9 durations: a frame of 8 bits or more has an odd number of '
                      'at least 17\n', text)
        self.assertIn('leader mark', text)

    def test_json_for_scripts(self):
        result = self.run_irinfo('--json', self.file)
        self.assertEqual(result.returncode, 0, result.stderr)
        report = json.loads(result.stdout)
        self.assertEqual(report['source'], 'flipper')
        first, second = report['transmissions']
        self.assertEqual((first['protocol'], first['fields']),
                         ('NEC extended', {'address': 0x1234, 'command': 0x56}))
        self.assertEqual(second['protocol'], 'unknown')
        self.assertTrue(second['reason'])
        roles = {role for signal in report['signals'] for token in signal['tokens']
                 for role in token['roles']}
        self.assertTrue({'leader mark', 'leader space', 'bit mark', 'zero space', 'one space',
                         'restart value'} <= roles, roles)

    def test_each_named_signal_has_its_transmissions_and_its_own_token_table(self):
        text = self.run_irinfo(self.file).stdout.decode()
        self.assertIn(', 2 signals, 2 transmissions\n', text)
        power = text[text.index('\nSignal Power: transmission 1\n'):text.index('\nSignal Odd:')]
        self.assertIn('\nTransmission 1: ', power)
        table = power[power.index("Tokens of irdump's table for Power:\n"):]
        # Every duration of Power is recognised, the entry past the last
        # token holds its restart value.
        self.assertNotIn('unrecognised', table)
        self.assertRegex(table, r'\n +\d+ +65522 +2096\.7 mS +restart value \(the entry past')
        self.assertIn('\nSignal Odd: transmission 2\n', text)
        self.assertIn("Tokens of irdump's table for Odd:\n", text)
        report = json.loads(self.run_irinfo('--json', self.file).stdout)
        self.assertEqual([s['name'] for s in report['signals']], ['Power', 'Odd'])
        self.assertEqual([t['signal'] for t in report['transmissions']], [0, 1])

    def test_the_tolerance_makes_the_token_table(self):
        tokens = {}
        for tolerance in ('1', '6', '40'):
            result = self.run_irinfo('--json', '--tolerance', tolerance, self.file)
            self.assertEqual(result.returncode, 0, result.stderr)
            report = json.loads(result.stdout)
            self.assertEqual(report['tolerance'], int(tolerance))
            tokens[tolerance] = sum(len(signal['tokens']) for signal in report['signals'])
        self.assertGreater(tokens['1'], tokens['6'])
        self.assertGreater(tokens['6'], tokens['40'])

    def test_an_export_reads_back_with_the_same_report(self):
        for export in ('signed', 'pulse', 'flipper', 'pronto', 'c-array'):
            with self.subTest(export=export):
                result = self.run_irinfo('--export', export, self.file)
                self.assertEqual(result.returncode, 0, result.stderr)
                again = self.run_irinfo('--json', self.write('exported', result.stdout.decode()))
                self.assertEqual(again.returncode, 0, again.stderr)
                protocols = [t['protocol'] for t in json.loads(again.stdout)['transmissions']]
                self.assertEqual(protocols, ['NEC extended', 'unknown'])

    def test_errors_end_with_status_2_and_show_no_raw_bytes(self):
        cases = [
            (['--export', 'wav', self.file],
             b"irinfo: --export wants signed, pulse, flipper, pronto or c-array, not 'wav'\n"),
            ([], b'irinfo: which file? (irinfo --help)\n'),
            (['--json', '--export', 'signed', self.file],
             b'irinfo: choose --json or --export, not both\n'),
            (['/dev/zero'],
             b'irinfo: cannot read /dev/zero: it is larger than 4 MiB, the most a replay reads\n'),
            ([self.temp.name], b'irinfo: cannot read ' + self.temp.name.encode() +
             b': is a directory\n'),
            ([self.write('bad.ir', 'Filetype: IR signals file\nname: \x1b[2J\ntype: odd\n')],
             b'irinfo: ' + os.path.join(self.temp.name, 'bad.ir').encode() +
             b":3: signal '\\x1B[2J' wants 'type: raw' or 'type: parsed'\n"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                result = self.run_irinfo(*args)
                self.assertEqual((result.returncode, result.stderr), (2, error))


    def test_a_failed_write_ends_with_status_1_and_says_what_failed(self):
        def small_files():
            # A disk that fills after 100 bytes, as a full disk does mid-way.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))

        for args in ([self.file], ['--json', self.file], ['--export', 'pulse', self.file]):
            with self.subTest(args=args, output='/dev/full'):
                with open('/dev/full', 'wb') as full:
                    result = subprocess.run([PROGRAM, *args], stdout=full, stderr=subprocess.PIPE,
                                            timeout=20)
                self.assertEqual((result.returncode, result.stderr),
                                 (1, b'irinfo: cannot write the output: No space left on device\n'))
            with self.subTest(args=args, output='a file of at most 100 bytes'):
                with open(os.path.join(self.temp.name, 'out'), 'wb') as out:
                    result = subprocess.run([PROGRAM, *args], stdout=out, stderr=subprocess.PIPE,
                                            timeout=20, preexec_fn=small_files)
                self.assertEqual((result.returncode, result.stderr),
                                 (1, b'irinfo: cannot write the output: File too large\n'))

    def test_the_carrier_is_shown_and_written_back(self):
        path = self.write('36k.ir', FLIPPER.replace('frequency: 38000', 'frequency: 36000'))
        self.assertIn(b'file (tokens as irdump makes them with tolerance 6), carrier 36.0 kHz, 2 '
                      b'signals', self.run_irinfo(path).stdout)
        self.assertEqual(json.loads(self.run_irinfo('--json', path).stdout)['carrier_hz'], 36000)
        self.assertIn(b'\nfrequency: 36000\n',
                      self.run_irinfo('--export', 'flipper', path).stdout)
        self.assertIsNone(json.loads(self.run_irinfo('--json', self.write('c', '9 9 9')).stdout)
                          ['carrier_hz'])

    def test_json_keeps_utf8_names_and_reads_other_bytes_as_latin1(self):
        for name, shown in (('café.ir'.encode(), 'café.ir'), (b'caf\xe9.ir', 'caf\u00e9.ir'),
                            (b'tab\t"q".ir', 'tab\t"q".ir')):
            with self.subTest(name=name):
                path = os.path.join(self.temp.name.encode(), name)
                with open(path, 'w') as f:
                    f.write('65535 281 141 18\n')
                result = subprocess.run([PROGRAM, '--json', path], capture_output=True, timeout=20)
                self.assertEqual(result.returncode, 0, result.stderr)
                report = json.loads(result.stdout.decode('utf-8'))
                self.assertEqual(report['file'], self.temp.name + '/' + shown)

    def test_an_export_that_would_not_read_back_is_refused(self):
        result = self.run_irinfo('--export', 'signed', self.write('c', '65535 281 141'))
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (1, b'', b'irinfo: cannot export: transmission 1 ends with a space, which '
                          b'would read back as the pause after it: an exported signal ends with a '
                          b'mark\n'))

    def test_a_count_of_0_is_shown_as_0_us(self):
        self.assertIn(b'\n  +0 -4509 +0\n', self.run_irinfo(self.write('c', '65535 0 141 0')).stdout)


if __name__ == '__main__':
    PROGRAM = os.path.join(os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else '.'), 'irinfo')
    unittest.main()
