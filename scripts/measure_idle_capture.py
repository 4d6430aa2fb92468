#!/usr/bin/env python3
"""Processor time and peak memory of irdump during an idle capture.

Starts the program twice on a pseudo-terminal linked as COM7, once on the
terminal screen (a tmux pane of 100 x 37, no DISPLAY) and once in a window
(under Xvfb), answers the prompts with port 7 and tolerance 6, waits until
the capture runs, and then measures for 10 s with nothing arriving. Prints
the processor time used as a percentage of one core (the goal is under 2 %),
the time and wake-ups of each thread, and the peak resident memory.

Run by hand: python3 scripts/measure_idle_capture.py [build dir] [--seconds N]
(the build dir defaults to ./build; it takes about 30 s).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "support"))
from irdump_testing import Microcontroller, wait_until  # noqa: E402

PORT = "7"
TOLERANCE = "6"
CAPTURE_HINT = "Taste an der Fernbedienung druecken, danach die SpaceTaste zum Auswerten"
PORT_PROMPT = "Bitte Com Port eingeben"
TOLERANCE_PROMPT = "Toleranz"
GOAL_PERCENT = 2.0
# After the capture message: time for the first repaint to settle.
SETTLE_SECONDS = 1.0
DEADLINE_SECONDS = 15.0
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_ticks(stat_path):
    """utime + stime from a /proc stat file; the name in parentheses may hold blanks."""
    fields = Path(stat_path).read_text().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the file; the slice starts at field 3.
    return int(fields[11]) + int(fields[12])


def status_fields(status_path):
    fields = {}
    for line in Path(status_path).read_text().splitlines():
        name, _, value = line.partition(":")
        fields[name] = value.strip()
    return fields


def thread_snapshot(pid):
    """For each thread: its name, its run time in seconds (the scheduler's
    count in nanoseconds, finer than the clock ticks of stat) and its
    context switches so far."""
    threads = {}
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            status = status_fields(task / "status")
            run_seconds = int((task / "schedstat").read_text().split()[0]) / 1e9
            switches = int(status["voluntary_ctxt_switches"]) + int(
                status["nonvoluntary_ctxt_switches"])
            threads[task.name] = (status["Name"], run_seconds, switches)
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended meanwhile
    return threads


class Measurement:
    def __init__(self, pid, seconds):
        before_threads = thread_snapshot(pid)
        before = cpu_ticks("/proc/%d/stat" % pid)
        start = time.monotonic()
        time.sleep(seconds)
        after = cpu_ticks("/proc/%d/stat" % pid)
        self.wall = time.monotonic() - start
        after_threads = thread_snapshot(pid)
        self.cpu = (after - before) / CLOCK_TICKS
        self.percent = 100.0 * self.cpu / self.wall
        self.peak_kib = int(status_fields("/proc/%d/status" % pid)["VmHWM"].split()[0])
        self.threads = []
        for tid, (name, run, switches) in sorted(after_threads.items(), key=lambda t: int(t[0])):
            _, run_before, switches_before = before_threads.get(tid, (name, 0.0, 0))
            self.threads.append((tid, name, run - run_before,
                                 (switches - switches_before) / self.wall))

    def report(self, screen):
        verdict = "meets" if self.percent < GOAL_PERCENT else "MISSES"
        print("%-8s cpu %.3f s in %.2f s wall = %.2f %% of one core (%s the goal of %.0f %%); "
              "peak memory VmHWM %d KiB" % (screen, self.cpu, self.wall, self.percent, verdict,
                                             GOAL_PERCENT, self.peak_kib))
        sleeping = 0
        for tid, name, run, wakeups in self.threads:
            if run == 0 and wakeups == 0:
                sleeping += 1
                continue
            print("         thread %-7s %-14s ran %7.2f ms, %5.1f context switches/s"
                  % (tid, name, run * 1000, wakeups))
        if sleeping:
            print("         and %d threads that never ran" % sleeping)


def program_env(link, **changes):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TMUX")}
    env["XDG_CONFIG_HOME"] = str(link.config_home)
    env.update(changes)
    return env


def wait_for_capture(link, pid):
    wait_until(lambda: link.opened_by(pid), what="irdump to open COM%s" % PORT)
    time.sleep(SETTLE_SECONDS)


def measure_terminal(irdump, link, work_dir, seconds):
    socket = "irdump-idle-%d" % os.getpid()
    config = work_dir / "tmux.conf"
    config.write_text("set -g status off\n")
    env = program_env(link, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    pid_file = work_dir / "terminal.pid"

    def tmux(*args):
        return subprocess.run(["tmux", "-u", "-L", socket, *args], env=env, check=True,
                              capture_output=True, text=True, timeout=DEADLINE_SECONDS).stdout

    def pane():
        return tmux("capture-pane", "-p", "-t", "idle")

    def shows(text):
        return lambda: text in pane()

    command = "echo $$ > %s; exec %s" % (pid_file, irdump)
    tmux("-f", str(config), "new-session", "-d", "-s", "idle", "-x", "100", "-y", "37",
         "-c", str(work_dir), "sh", "-c", command)
    try:
        wait_until(lambda: pid_file.exists() and pid_file.read_text().strip(), what="the pid")
        pid = int(pid_file.read_text())
        for prompt, answer in ((PORT_PROMPT, PORT), (TOLERANCE_PROMPT, TOLERANCE)):
            wait_until(shows(prompt), what="the prompt " + prompt, show=pane)
            tmux("send-keys", "-t", "idle", "-l", answer)
            tmux("send-keys", "-t", "idle", "Enter")
        wait_until(shows(CAPTURE_HINT), what="the capture message", show=pane)
        wait_for_capture(link, pid)
        measurement = Measurement(pid, seconds)
        tmux("send-keys", "-t", "idle", "Escape")
        wait_until(lambda: not Path("/proc/%d" % pid).exists(), what="irdump to end after Escape")
        return measurement
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], env=env, capture_output=True)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb gave no display number")
    return xvfb, ":" + number


def measure_window(irdump, link, work_dir, seconds):
    xvfb, display = start_xvfb()
    env = program_env(link, DISPLAY=display)
    program = None

    def xdotool(*args):
        return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                              text=True, timeout=DEADLINE_SECONDS).stdout

    try:
        program = subprocess.Popen([str(irdump)], cwd=work_dir, env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = xdotool("search", "--sync", "--name", "^irdump$").split()[0]
        xdotool("windowfocus", "--sync", window)
        for answer in (PORT, TOLERANCE):
            xdotool("type", "--delay", "50", answer)
            xdotool("key", "Return")
        wait_for_capture(link, program.pid)
        measurement = Measurement(program.pid, seconds)
        xdotool("key", "Escape")
        program.wait(timeout=DEADLINE_SECONDS)
        return measurement
    finally:
        for process in (program, xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    irdump = Path(args.build_dir).resolve() / "irdump"
    if not irdump.is_file():
        sys.exit("no program %s: build it first" % irdump)
    for tool in ("tmux", "Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit("%s is missing (scripts/deps.sh lists the test packages)" % tool)

    root = Path(tempfile.mkdtemp(prefix="irdump_idle."))
    link = Microcontroller(root / "config", PORT)
    try:
        results = []
        for screen, measure in (("terminal", measure_terminal), ("window", measure_window)):
            work_dir = root / screen
            work_dir.mkdir()
            results.append((screen, measure(irdump, link, work_dir, args.seconds)))
        print("Idle capture of %s for %.0f s:" % (irdump, args.seconds))
        for screen, measurement in results:
            measurement.report(screen)
        return 0 if all(m.percent < GOAL_PERCENT for _, m in results) else 1
    finally:
        link.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
