"""irdump on its terminal when the terminal goes away while SIGHUP is ignored
(as under nohup): the end of the terminal's input ends the program as a
hang-up would, and the serial port is free again."""

import fcntl
import os
import pty
import signal
import struct
import subprocess
import tempfile
import termios
import unittest

from irdump_testing import BUILD_DIR, Microcontroller, wait_until

PORT = 7


def ignore_hang_up_on_a_terminal_of_its_own(slave):
    def prepare():
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
        os.setsid()
        # The slave becomes the controlling terminal of the new session.
        os.close(os.open(os.ttyname(slave), os.O_RDWR))
    return prepare


class HangUp(unittest.TestCase):
    def test_the_end_of_the_terminal_ends_the_capture_and_frees_the_port(self):
        with tempfile.TemporaryDirectory(prefix="irdump-hangup-") as workdir:
            config_home = os.path.join(workdir, "config")
            micro = Microcontroller(config_home, PORT)
            master, slave = pty.openpty()
            fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 37, 100, 0, 0))
            os.set_blocking(master, False)
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": workdir,
                   "XDG_CONFIG_HOME": config_home, "TERM": "xterm", "DISPLAY": "",
                   "WAYLAND_DISPLAY": ""}
            program = subprocess.Popen(
                [os.path.join(BUILD_DIR, "irdump")], cwd=workdir, env=env, stdin=slave,
                stdout=slave, stderr=slave, preexec_fn=ignore_hang_up_on_a_terminal_of_its_own(slave))
            os.close(slave)
            screen = bytearray()

            def shows(text):
                try:
                    screen.extend(os.read(master, 65536))
                except OSError:
                    pass
                return text.encode() in screen
            try:
                # Typed keys wait once the screen has taken the terminal.
                wait_until(lambda: shows("\x1b[?1049h"), what="the screen")
                os.write(master, f"{PORT}\r".encode())
                wait_until(lambda: shows("Toleranz"), what="the tolerance prompt",
                           show=lambda: bytes(screen))
                os.write(master, b"6\r")
                wait_until(lambda: micro.opened_by(program.pid), what="the port open")
                os.close(master)
                master = None
                self.assertEqual(program.wait(timeout=10), -signal.SIGHUP)
                # No exclusive hold is left on the line: it opens again.
                os.close(os.open(micro.slave_path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK))
            finally:
                if master is not None:
                    os.close(master)
                if program.poll() is None:
                    program.kill()
                    program.wait()
                micro.close()


if __name__ == "__main__":
    unittest.main()
