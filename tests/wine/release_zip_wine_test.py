"""The release zip as a Windows user gets it: what it holds, the programs'
icon and version information, and irdump.exe run from the unpacked folder."""

import glob
import os
import shutil
import tempfile
import unittest
import zipfile

from irdump_testing.under_wine import (ROOT, WINDOWS_BUILD, UnderWine, capture_example,  # noqa: F401
                        setUpModule, tearDownModule)
from irdump_testing.e2e import EXAMPLE_FILE

PROGRAMS = ("irdump", "irdump-fixtol", "irinfo", "irlearn")
PICTURES = ("irdump-window.png", "irinfo-plot.svg")  # the README's
FIRMWARE = ("measure-atmega8-8mhz", "measure-atmega328p-8mhz", "measure-atmega328p-16mhz")


def release_zip():
    found = glob.glob(os.path.join(WINDOWS_BUILD, "irdump-*-windows-x64.zip"))
    assert len(found) == 1, f"one release zip in {WINDOWS_BUILD}: {found}"
    return found[0]


class ReleaseZip(UnderWine, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.unpacked = tempfile.mkdtemp(prefix="irdump-zip-")
        with zipfile.ZipFile(release_zip()) as archive:
            cls.names = sorted(n for n in archive.namelist() if not n.endswith("/"))
            archive.extractall(cls.unpacked)
        cls.folder = os.path.join(cls.unpacked, os.path.basename(release_zip())[:-len(".zip")])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.unpacked, ignore_errors=True)

    def test_it_holds_the_programs_the_firmware_and_the_documents_in_one_folder(self):
        top = os.path.basename(self.folder) + "/"
        expected = ([f"{p}.exe" for p in PROGRAMS] + [f"firmware/{f}.hex" for f in FIRMWARE]
                    + ["README.md", "LICENSE"] + [f"docs/{p}" for p in PICTURES])
        self.assertEqual(self.names, sorted(top + name for name in expected))
        for name in ["README.md", "LICENSE"] + [f"docs/{p}" for p in PICTURES]:
            with open(os.path.join(self.folder, name), "rb") as packed, \
                    open(os.path.join(ROOT, name), "rb") as source:
                self.assertEqual(packed.read(), source.read(), name)

    def test_each_program_carries_the_icon_and_its_version(self):
        with open(os.path.join(ROOT, "packaging", "irdump.png"), "rb") as f:
            icon = f.read()  # the icon's largest image, as the desktop entry's
        for program in PROGRAMS:
            with self.subTest(program=program):
                with open(os.path.join(self.folder, program + ".exe"), "rb") as f:
                    exe = f.read()
                self.assertIn(icon, exe)
                self.assertIn(f"{program}.exe".encode("utf-16-le"), exe)
                self.assertIn("ProductVersion".encode("utf-16-le"), exe)

    def test_irdump_runs_from_the_unpacked_folder(self):
        class FromTheZip(UnderWine):
            programs_dir = self.folder

        with FromTheZip().start("irdump") as run:
            _, written = capture_example(run, "irdump", "6")
            self.assertEqual(written, EXAMPLE_FILE["irdump"])


if __name__ == "__main__":
    unittest.main()
