"""irinfo --plot: the picture of a capture, parsed back and checked against
irinfo's own report. It also leaves build/irinfo-plot.svg for the README."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BUILD = None
SVG = '{http://www.w3.org/2000/svg}'

# A frame, a repeat, a frame cut short and one with a glitch of 40 us.
REMOTE = """Filetype: IR signals file
Version: 1
#
name: Power
type: parsed
protocol: NEC
address: 04 00 00 00
command: 08 00 00 00
#
name: Repeat
type: raw
frequency: 38000
duty_cycle: 0.330000
data: 9024 2256 564
#
name: Cut
type: raw
frequency: 38000
duty_cycle: 0.330000
data: 9024 4512 564 564 564 1692 564 564 564 1692 564
#
name: Glitch
type: raw
frequency: 38000
duty_cycle: 0.330000
data: 9024 4512 564 564 564 1692 564 260 40 264 564 1692 564
"""

# irdump's colours of tokens 0 to 14: palette entries 14 down to 0.
PALETTE = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500',
           '#aaaaaa', '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff',
           '#ffff55', '#ffffff']


def token_colour(token):
    return PALETTE[14 - token] if token <= 14 else PALETTE[15]


class PlotTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp()
        remote = os.path.join(cls.temp, 'remote.ir')
        with open(remote, 'w') as f:
            f.write(REMOTE)
        cls.picture = os.path.join(cls.temp, 'remote.svg')
        # A name without a folder, as the README's picture shows it.
        result = subprocess.run([os.path.join(BUILD, 'irinfo'), '--json', '--plot', cls.picture,
                                 'remote.ir'], cwd=cls.temp, capture_output=True, timeout=30)
        assert result.returncode == 0, result.stderr
        cls.report = json.loads(result.stdout)
        cls.root = ElementTree.parse(cls.picture).getroot()
        shutil.copy(cls.picture, os.path.join(BUILD, 'irinfo-plot.svg'))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def rows(self):
        return [g for g in self.root.iter(SVG + 'g') if g.get('class') == 'transmission']

    def test_one_row_per_transmission_with_a_bar_per_duration(self):
        rows = self.rows()
        self.assertEqual(len(rows), len(self.report['transmissions']))
        for row, transmission in zip(rows, self.report['transmissions']):
            bars = row.findall(SVG + 'rect')
            self.assertEqual([float(bar.get('data-us')) for bar in bars],
                             transmission['durations_us'])
            self.assertEqual([bar.get('class') for bar in bars],
                             ['mark' if k % 2 == 0 else 'space' for k in range(len(bars))])

    def test_the_bars_follow_each_other_on_one_time_scale(self):
        bars = [bar for row in self.rows() for bar in row.findall(SVG + 'rect')]
        # Widths are written to a hundredth of a pixel: wide bars tell the scale.
        scales = [float(bar.get('width')) / float(bar.get('data-us'))
                  for bar in bars if float(bar.get('width')) > 50]
        self.assertLess(max(scales) / min(scales), 1.0001, scales)
        scale = sum(scales) / len(scales)
        for row in self.rows():
            row_bars = row.findall(SVG + 'rect')
            for bar, after in zip(row_bars, row_bars[1:]):
                self.assertAlmostEqual(float(after.get('x')) - float(bar.get('x')),
                                       float(bar.get('data-us')) * scale, delta=0.02)
        # The glitch of 40 us (one count) is still one pixel wide.
        glitch = self.rows()[3].findall(SVG + 'rect')[8]
        self.assertEqual((glitch.get('data-us'), glitch.get('width')), ('28.8', '1'))

    def test_marks_stand_high_spaces_low_each_in_its_tokens_colour(self):
        for row in self.rows():
            for bar in row.findall(SVG + 'rect'):
                self.assertEqual(bar.get('fill'), token_colour(int(bar.get('data-token'))))
                high = float(bar.get('height')) > 10
                self.assertEqual(high, bar.get('class') == 'mark')

    def test_the_ruler_counts_milliseconds_in_even_steps(self):
        ruler = next(g for g in self.root.iter(SVG + 'g') if g.get('class') == 'ruler')
        ticks = [t.text for t in ruler.iter(SVG + 'text')]
        values = [float(re.fullmatch(r'(\d+(?:\.\d+)?) ms', tick).group(1)) for tick in ticks]
        self.assertEqual(values[0], 0)
        steps = {round(b - a, 6) for a, b in zip(values, values[1:])}
        self.assertEqual(len(steps), 1, ticks)
        longest = max(sum(t['durations_us']) for t in self.report['transmissions']) / 1000
        self.assertLessEqual(values[-1], longest)
        self.assertGreater(values[-1] + steps.pop(), longest)

    def test_each_row_says_its_signal_and_coding(self):
        labels = [next(t.text for t in row.iter(SVG + 'text') if t.get('class') == 'coding')
                  for row in self.rows()]
        self.assertEqual(labels[:2], ['Power: NEC: address 0x04, command 0x08',
                                      'Repeat: NEC repeat'])
        self.assertTrue(labels[2].startswith('Cut: '), labels)
        title = next(t.text for t in self.root.iter(SVG + 'text') if t.get('class') == 'title')
        self.assertTrue(title.startswith('remote.ir: flipper, 4 transmissions'), title)

    def test_a_picture_that_cannot_be_written_is_an_error(self):
        result = subprocess.run([os.path.join(BUILD, 'irinfo'), '--plot', self.temp,
                                 os.path.join(self.temp, 'remote.ir')],
                                capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stdout, b'')
        self.assertEqual(result.stderr.decode(),
                         f'irinfo: cannot write the picture {self.temp}: Is a directory\n')


if __name__ == '__main__':
    BUILD = sys.argv[1]
    unittest.main(argv=sys.argv[:1])
