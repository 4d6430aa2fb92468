"""What the test programs under wine share: one wine session per test
program (its module's setUpModule and tearDownModule), and runs of the
Windows programs in it, in a folder of the run's working folder if asked."""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

from irdump_testing.e2e import BUILD_DIR, EXAMPLE, Run, raw_counts_for_stored
from irdump_testing.wine_session import WineProgram, WineSession

WINDOWS_BUILD = os.path.join(BUILD_DIR, "windows")
_SESSION = None


def session():
    return _SESSION


def setUpModule(**session_options):
    """Opens the session; a test program with a display of its own passes
    WineSession's options."""
    global _SESSION
    # A prefix of its own for each test program, and for each test class that
    # CTest runs as a test of its own, so that CTest can run them at once.
    program = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    _SESSION = WineSession(os.environ.get("IRDUMP_WINE_ROOT",
                                          os.path.join(BUILD_DIR, "wine", program)),
                           **session_options)


def tearDownModule():
    _SESSION.close()


def windows_program(name):
    return os.path.join(WINDOWS_BUILD, name + ".exe")


def windows_path(path):
    """The name wine's drive Z: gives a Linux path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class FolderRun(Run):
    """A run whose program works in `folder` of the working folder."""

    def __init__(self, program, port, folder, screen_factory):
        self.folder = folder
        super().__init__(program, port=port, screen_factory=screen_factory)

    @property
    def program_dir(self):
        return os.path.normpath(os.path.join(self.workdir, self.folder))

    @property
    def table_file(self):
        return os.path.join(self.program_dir, "IR_Dump.asm")


class UnderWine:
    """Runs a test case's programs as .exe files of `programs_dir` under wine."""

    programs_dir = WINDOWS_BUILD

    def make_screen(self, command, cwd, env):
        exe = os.path.join(self.programs_dir, os.path.basename(command[0]) + ".exe")
        return WineProgram(_SESSION, exe, cwd, env)

    def start(self, program, port=7, folder="."):
        def in_folder(command, cwd, env):
            os.makedirs(os.path.join(cwd, folder), exist_ok=True)
            return self.make_screen(command, os.path.join(cwd, folder), env)
        return FolderRun(program, port, folder, in_folder)


def capture_example(run, program, tolerance, first=True):
    """Sends the worked example and returns the screen after it and the
    file; the first capture of a run answers the prompts before."""
    if first:
        run.start_capture(tolerance)
    run.micro.send_counts(raw_counts_for_stored(EXAMPLE, program == "irdump"))
    run.screen.wait_for("." * len(EXAMPLE))
    run.screen.type(" ")
    run.wait_for_results()
    return run.screen.rows(), run.read_table_file()
