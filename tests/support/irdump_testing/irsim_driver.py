"""Starts the built irsim in a private configuration directory and follows
what it prints, for the script tests."""
import os
import queue
import resource
import subprocess
import threading
import time


def find_irsim(build_dir):
    path = os.path.abspath(os.path.join(build_dir, 'irsim'))
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        raise FileNotFoundError('no irsim program in ' + build_dir)
    return path


def no_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


class Irsim:
    """One irsim process; stdin is a pipe, so every byte written is a key."""

    def __init__(self, program, config_home, *args):
        env = dict(os.environ, XDG_CONFIG_HOME=config_home)
        # A signal that ends it with a core dump leaves no core file behind.
        self.process = subprocess.Popen([program, *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                        preexec_fn=no_core_files)
        self.lines = queue.Queue()
        self.seen = []
        threading.Thread(target=self._follow, daemon=True).start()

    def _follow(self):
        for line in self.process.stdout:
            self.lines.put(line.decode(errors='replace').rstrip('\n'))

    def wait_for_line(self, text, timeout=5.0):
        """The first line printed from now on that holds `text`."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError('irsim never printed %r; it printed %r' % (text, self.seen))
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            self.seen.append(line)
            if text in line:
                return line

    def press(self, keys):
        self.process.stdin.write(keys)
        self.process.stdin.flush()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(5)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()
