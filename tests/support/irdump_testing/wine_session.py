"""The Windows programs under wine, with a private X display.

One wine prefix, one wine server and one Xvfb serve all the tests of a run:
wine's first start takes seconds, a program's start in a running session
well under one. The serial ports COM7 and COM12 are mapped in the prefix's
registry (HKLM\\Software\\Wine\\Ports) to fixed links in the session's
folder; each program's start points those links at the port links of its
own run, so every test gets a pseudo-terminal of its own.

Wine's output goes to files: its server and background services share the
first process's standard output, so a pipe would never end.
"""

import os
import re
import shutil
import subprocess

from irdump_testing.window_screen import ProgramWindow, Xvfb, decode, screenshot

PORTS = (7, 12)
WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
# Larger than the window, so that the whole window is on the screen.
DISPLAY_SIZE = (1024, 768)
WINDOW_BYTES = 800 * 600 * 3


class WineSession:
    """A fresh prefix under `root`, its server kept running, and an Xvfb of
    `display_size`; `dpi` sets the display's scale."""

    def __init__(self, root, display_size=DISPLAY_SIZE, dpi=None):
        shutil.rmtree(root, ignore_errors=True)
        self.root = root
        self.prefix = os.path.join(root, "prefix")
        self.ports_dir = os.path.join(root, "ports")
        os.makedirs(self.ports_dir)
        self.log = open(os.path.join(root, "wine.log"), "w")
        self.xvfb = Xvfb(*display_size)
        self.display = self.xvfb.display
        # The first process of a server session fixes its display: every
        # command here carries DISPLAY.
        self.env = {**os.environ, **WINE_ENV, "WINEPREFIX": self.prefix,
                    "DISPLAY": self.display, "WAYLAND_DISPLAY": ""}
        try:
            self._run("wineboot", "-i", timeout=300)
            for port in PORTS:
                self._run("wine", "reg", "add", r"HKLM\Software\Wine\Ports", "/v", f"COM{port}",
                          "/d", self.port_link(port), "/f")
            if dpi is not None:  # the display's scale: 96 is 100 %
                self._run("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                          "/t", "REG_DWORD", "/d", str(dpi), "/f")
            # The server maps the ports when it starts.
            self._restart_server()
        except BaseException:
            self.close()
            raise

    def port_link(self, port):
        return os.path.join(self.ports_dir, f"COM{port}")

    def attach_ports(self, config_home):
        """Points COM7 and COM12 at the port links of a run's folder."""
        for port in PORTS:
            link = self.port_link(port)
            if os.path.lexists(link):
                os.unlink(link)
            os.symlink(os.path.join(config_home, "irdump", f"COM{port}"), link)

    def start(self, exe, cwd, log, *arguments):
        return subprocess.Popen(["wine", exe, *arguments], cwd=cwd, env=self.env,
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)

    def run_without_display(self, exe, cwd, timeout=60):
        """Runs `exe` as the first process of a server session without
        DISPLAY, so that it can open no window; returns its exit code and
        its output. The session has its display again afterwards."""
        self._stop_server()
        env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        output = os.path.join(cwd, "output.txt")
        try:
            with open(output, "w") as log:
                code = subprocess.run(["wine", exe], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                      stdout=log, stderr=subprocess.STDOUT,
                                      timeout=timeout).returncode
        finally:
            self._restart_server()
        with open(output) as log:
            return code, log.read()

    def _restart_server(self):
        self._stop_server()
        self._run("wineserver", "--persistent")

    def _run(self, *command, timeout=120):
        subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL, stdout=self.log,
                       stderr=subprocess.STDOUT, check=True, timeout=timeout)

    def _stop_server(self):
        # Only the server of this prefix; it waits for the background processes.
        self._run("wineserver", "--kill")
        self._run("wineserver", "--wait")

    def close(self):
        try:
            if os.path.isdir(self.prefix):
                self._stop_server()
        finally:
            self.xvfb.close()
            self.log.close()
            # Wine's prefix takes hundreds of megabytes; its log stays.
            shutil.rmtree(self.prefix, ignore_errors=True)
            shutil.rmtree(self.ports_dir, ignore_errors=True)


class WineProgram(ProgramWindow):
    """A Windows program in its window; the screen is read from the window's pixels."""

    def __init__(self, session, exe, cwd, env, *arguments, title=None):
        session.attach_ports(env["XDG_CONFIG_HOME"])
        self.log_path = os.path.join(cwd, "wine.log")
        self.log = open(self.log_path, "w")
        process = session.start(exe, cwd, self.log, *arguments)
        title = title or os.path.splitext(os.path.basename(exe))[0]
        super().__init__(session.display, process, title, timeout=30)

    def pixels(self):
        pixels = screenshot(self.display, self.window)
        assert len(pixels) == WINDOW_BYTES, f"the window is not 800 x 600: {len(pixels)} bytes"
        return pixels

    def rows(self):
        return decode(self.pixels())[0]

    def colours(self):
        return decode(self.pixels())[1]

    def output(self):
        """What the program wrote to its standard output and error so far."""
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def printed_lines(self):
        """What the program wrote to its standard output, paths of drive Z:
        as the Linux paths they are."""
        return [re.sub(r"Z:(\\[^ ]*)", lambda m: m.group(1).replace("\\", "/"), line)
                for line in self.output().splitlines()]

    def close(self):
        super().close()
        self.log.close()
