"""irlearn.exe under wine: from a Flipper file it reports the same keys and
writes the same four files as irlearn on Linux, and it fails on a missing
file with the same status."""

import os
import subprocess
import tempfile
import unittest

from irdump_testing.under_wine import session, setUpModule, tearDownModule, windows_program  # noqa: F401
from irdump_testing.e2e import BUILD_DIR

REMOTE = ("Filetype: IR signals file\nVersion: 1\n"
          "# \nname: POWER\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\n"
          "command: 08 00 00 00\n"
          "# \nname: MUTE\ntype: parsed\nprotocol: RC5\naddress: 05 00 00 00\n"
          "command: 0C 00 00 00\n")
FILES = ("IR_Keys.inc", "ir_keys.h", "remote.ir", "remote.lircd.conf")


def linux_irlearn(folder, arguments):
    result = subprocess.run([os.path.join(BUILD_DIR, "irlearn"), *arguments], cwd=folder,
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    return result.returncode, result.stdout


def windows_irlearn(folder, arguments):
    output = os.path.join(folder, "wine.log")
    with open(output, "wb") as log:
        code = session().start(windows_program("irlearn"), folder, log, *arguments).wait(timeout=60)
    with open(output, "rb") as log:
        return code, log.read().replace(b"\r\n", b"\n")


def written(folder):
    contents = {}
    for name in FILES:
        with open(os.path.join(folder, name), "rb") as f:
            contents[name] = f.read()
    return contents


class IrlearnUnderWine(unittest.TestCase):
    def test_learns_from_files_as_the_linux_program_does(self):
        with tempfile.TemporaryDirectory(prefix="irlearn-linux-") as linux, \
                tempfile.TemporaryDirectory(prefix="irlearn-wine-") as wine:
            for folder in (linux, wine):
                with open(os.path.join(folder, "tv.ir"), "w") as f:
                    f.write(REMOTE)
            expected = linux_irlearn(linux, ["tv.ir"])
            self.assertEqual(expected[0], 0)
            self.assertEqual(windows_irlearn(wine, ["tv.ir"]), expected)
            self.assertEqual(written(wine), written(linux))
            self.assertEqual(windows_irlearn(wine, ["missing.ir"])[0], 1)


if __name__ == "__main__":
    unittest.main()
