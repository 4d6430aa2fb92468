"""irinfo.exe under wine: on irdump's table file it writes the same report,
JSON and export as irinfo on Linux (its lines end in CR LF, as text does on
Windows), and it fails on a missing file with the same message and status."""

import os
import subprocess
import tempfile
import unittest

from irdump_testing.under_wine import session, setUpModule, tearDownModule, windows_program  # noqa: F401
from irdump_testing.e2e import BUILD_DIR, EXAMPLE_FILE

RUNS = ([], ["--json"], ["--export", "flipper"], ["--export", "pronto"])
# The worked example without its last space, so that every export takes it.
TABLE_FILE = EXAMPLE_FILE["irdump"].replace(b"\t.dw   0x0011\r\n.endif", b".endif")


def linux_irinfo(folder, arguments):
    result = subprocess.run([os.path.join(BUILD_DIR, "irinfo"), *arguments], cwd=folder,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=60)
    return result.returncode, result.stdout


def windows_irinfo(folder, arguments):
    output = os.path.join(folder, "wine.log")
    with open(output, "wb") as log:
        code = session().start(windows_program("irinfo"), folder, log, *arguments).wait(timeout=60)
    with open(output, "rb") as log:
        return code, log.read().replace(b"\r\n", b"\n")


class IrinfoUnderWine(unittest.TestCase):
    def test_reads_and_writes_as_the_linux_program_does(self):
        with tempfile.TemporaryDirectory(prefix="irinfo-wine-") as folder:
            with open(os.path.join(folder, "IR_Dump.asm"), "wb") as table_file:
                table_file.write(TABLE_FILE)
            for arguments in [options + ["IR_Dump.asm"] for options in RUNS] + [["missing.asm"]]:
                with self.subTest(arguments=arguments):
                    expected = linux_irinfo(folder, arguments)
                    self.assertEqual(windows_irinfo(folder, arguments), expected)
                    self.assertEqual(expected[0], 2 if arguments == ["missing.asm"] else 0)


if __name__ == "__main__":
    unittest.main()
