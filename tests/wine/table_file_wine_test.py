"""IR_Dump.asm of irdump.exe under wine: written in folders whose names the
ANSI code page cannot spell, replaced as a whole, and written in place when
another program holds it open without letting it be renamed."""

import os
import subprocess
import unittest

from irdump_testing.under_wine import (UnderWine, capture_example, session, setUpModule,  # noqa: F401
                        tearDownModule, windows_path, windows_program)
from irdump_testing.e2e import EXAMPLE_FILE, wait_until

FOLDERS = ("Łukasz", "Замеры", "測定")
OLD_CONTENTS = b"; the table of an earlier capture\r\n" * 100


def files_beside(run):
    """The program's folder without wine's log of the run."""
    return sorted(set(os.listdir(run.program_dir)) - {"wine.log"})


class TableFileUnderWine(UnderWine, unittest.TestCase):
    def test_a_folder_of_any_name_gets_the_file_and_an_old_one_is_replaced_whole(self):
        for folder in FOLDERS:
            with self.subTest(folder=folder), self.start("irdump", folder=folder) as run:
                _, first = capture_example(run, "irdump", "6")
                self.assertEqual(first, EXAMPLE_FILE["irdump"])
                with open(run.table_file, "wb") as old:
                    old.write(OLD_CONTENTS)
                old_file = os.stat(run.table_file).st_ino
                _, second = capture_example(run, "irdump", "6", first=False)
                self.assertEqual(second, EXAMPLE_FILE["irdump"])
                # A new file took the old one's place; nothing else is left.
                self.assertNotEqual(os.stat(run.table_file).st_ino, old_file)
                self.assertEqual(files_beside(run), ["IR_Dump.asm"])

    def test_a_file_held_open_without_rename_is_written_in_place(self):
        with self.start("irdump", folder=FOLDERS[0]) as run:
            with open(run.table_file, "wb") as old:
                old.write(OLD_CONTENTS)
            old_file = os.stat(run.table_file).st_ino
            ready, release = (os.path.join(run.workdir, name) for name in ("held", "release"))
            with open(os.path.join(run.workdir, "holder.log"), "w") as log:
                holder = session().start(windows_program("hold_file_windows_probe"),
                                         run.program_dir, log, windows_path(run.table_file),
                                         windows_path(ready), windows_path(release))
            try:
                wait_until(lambda: os.path.exists(ready), 30, "the holder to hold the file")
                _, written = capture_example(run, "irdump", "6")
                self.assertEqual(written, EXAMPLE_FILE["irdump"])
                self.assertEqual(os.stat(run.table_file).st_ino, old_file)
                self.assertEqual(files_beside(run), ["IR_Dump.asm"])
            finally:
                open(release, "w").close()
                self.assertEqual(holder.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
