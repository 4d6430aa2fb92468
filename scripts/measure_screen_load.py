#!/usr/bin/env python3
"""Wake-ups, processor time and screen latency of irdump during a capture.

Runs irdump twice on a pseudo-terminal linked as COM7: on the terminal
screen (a pseudo-terminal of 100 x 37 that this script reads, as a terminal
emulator would) and in a window (under Xvfb, whose frame buffer this script
reads). It answers the prompts with port 7 and tolerance 6, waits until the
capture runs, and measures three phases:

  idle       nothing arrives for --seconds: wake-ups per second of the whole
             process (voluntary and involuntary context switches of all its
             threads, from /proc/PID/task/*/status) and its processor time in
             % of one core. Goals: at most 2 wake-ups/s, under 0.1 %.
  latency    single durations, 250 ms apart: the time from writing the two
             bytes until the dot is on the screen (its bytes reach the
             terminal, its pixels the frame buffer). Goal: within 10 ms.
  line rate  1920 durations a second (the 38400 baud line full) for
             --seconds: processor time of irdump, and of the X server for the
             window. Goals: terminal under 2 %, window under 3 %. For the
             terminal also the longest pause between two frames while dots
             arrive, an upper bound of the latency under a flood.

The reference, measured in the same run: `cat` reading a second
pseudo-terminal that gets the same bytes at the same times, the least any
reader of the line pays (its wake-ups, processor time and the time a byte
takes through a pseudo-terminal); the terminal's goal at line rate is at
most 1.5 times cat's processor time. For the window also, after irdump in
the same X server, tests/bare_window_sdl_probe: a bare SDL program that
shows the same dots, scrolling and paced as irdump's window; goal at most
1.2 times its processor time and the X server's.

Processor time and context switches are counted, not wall time, so other
load on the machine changes the figures little. --cpus 0,1 runs irdump and
the X server on those processors only (taskset).

Run by hand: python3 scripts/measure_screen_load.py [build dir] [--seconds N]
[--cpus LIST] [--screens terminal,window] [--runs N]; it takes about a minute
a run. With more than one run, the screens take turns and the end gives the
min and median of each screen's ratio to its reference.
"""

import argparse
import fcntl
import mmap
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
from pathlib import Path

# The test package takes the first argument as a test's build folder when
# it is imported; the arguments are kept for this script's own parser.
ARGUMENTS = sys.argv[1:]
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "support"))
from irdump_testing import opened_by, wait_until  # noqa: E402

PORT = "7"
TOLERANCE = "6"
PORT_PROMPT = b"eingeben"  # one word: a frame skips the blanks that were blank before
TOLERANCE_PROMPT = b"Toleranz"
ROWS, COLUMNS = 37, 100
CELL_WIDTH, CELL_HEIGHT = 8, 16
# A duration of 16 counts, high byte first; no restart.
DURATION = b"\x00\x10"
LINE_RATE = 1920  # durations a second at 38400 baud, 10 bits a byte
SEND_PERIOD = 0.002  # the bytes of 2 ms go together, as from a USB adapter
LATENCY_SAMPLES = 20
LATENCY_SPACING = 0.25
SETTLE_SECONDS = 1.0
DEADLINE_SECONDS = 15.0

GOALS = {
    "terminal line-rate ratio to cat": 1.5,
    "window ratio to bare SDL": 1.2,
    "idle wake-ups/s": 2.0,
    "idle cpu %": 0.1,
    "latency ms": 10.0,
    "terminal line-rate cpu %": 2.0,
    "window line-rate cpu %": 3.0,
}


def process_counters(pid):
    """Run time in seconds (the scheduler's nanoseconds) and context switches
    of all threads of `pid`, and of each thread its name, switches and run time."""
    run, switches, threads = 0.0, 0, {}
    for task in Path("/proc/%d/task" % pid).iterdir():
        try:
            status = dict(line.split(":", 1) for line in (task / "status").read_text().splitlines()
                          if ":" in line)
            thread_switches = (int(status["voluntary_ctxt_switches"]) +
                               int(status["nonvoluntary_ctxt_switches"]))
            thread_run = int((task / "schedstat").read_text().split()[0]) / 1e9
        except (FileNotFoundError, ProcessLookupError):
            continue  # the thread ended meanwhile
        run += thread_run
        switches += thread_switches
        threads[task.name] = (status["Name"].strip(), thread_switches, thread_run)
    return run, switches, threads


class Load:
    """Processor time and wake-ups of processes over one interval."""

    def __init__(self, pids):
        self.pids = pids
        self.before = {pid: process_counters(pid) for pid in pids}
        self.start = time.monotonic()

    def finish(self):
        wall = time.monotonic() - self.start
        result = {}
        for pid in self.pids:
            run, switches, threads = process_counters(pid)
            run0, switches0, threads0 = self.before[pid]
            per_thread = {}
            for tid, (name, count, thread_run) in threads.items():
                _, count0, run_before = threads0.get(tid, (name, 0, 0.0))
                per_thread[tid] = (name, (count - count0) / wall,
                                   100.0 * (thread_run - run_before) / wall)
            result[pid] = {"cpu %": 100.0 * (run - run0) / wall,
                           "wake-ups/s": (switches - switches0) / wall,
                           "threads": per_thread}
        return result


class Pty:
    """A pseudo-terminal pair; `reader` collects what arrives on `read_end`
    with the time it came."""

    def __init__(self, rows=ROWS, columns=COLUMNS):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.slave_path = os.ttyname(self.slave)
        self.chunks = []  # (arrival time, bytes)
        self.lock = threading.Lock()
        self.thread = None

    def raw(self, fd):
        modes = termios.tcgetattr(fd)
        modes[0] = modes[1] = modes[3] = 0  # no translation, no echo, no line editing
        modes[6][termios.VMIN] = 1
        modes[6][termios.VTIME] = 0
        termios.tcsetattr(fd, termios.TCSANOW, modes)

    def read_from(self, fd):
        def collect():
            while True:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    return
                if not data:
                    return
                with self.lock:
                    self.chunks.append((time.monotonic(), data))
        self.thread = threading.Thread(target=collect, daemon=True)
        self.thread.start()

    def text(self):
        with self.lock:
            return b"".join(data for _, data in self.chunks)

    def chunks_since(self, index):
        with self.lock:
            return self.chunks[index:]

    def count(self):
        with self.lock:
            return len(self.chunks)

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


def pinned(command, cpus):
    return (["taskset", "-c", cpus] if cpus else []) + command


class Feeder:
    """Writes durations into the serial line and the same bytes into the
    reference line, at the same times."""

    def __init__(self, *fds):
        self.fds = fds

    def send(self, data):
        for fd in self.fds:
            os.write(fd, data)

    def line_rate(self, seconds):
        start = time.monotonic()
        sent = 0
        while True:
            elapsed = time.monotonic() - start
            if elapsed >= seconds:
                return sent
            due = int(elapsed * LINE_RATE)
            if due > sent:
                self.send(DURATION * (due - sent))
                sent = due
            time.sleep(SEND_PERIOD)


def reference_latency():
    """How long a byte takes through a pseudo-terminal to a reader (on a
    pair of its own: the reference line's slave side is read by `cat`)."""
    pair = Pty()
    pair.raw(pair.slave)
    samples = []
    for _ in range(LATENCY_SAMPLES):
        start = time.monotonic()
        os.write(pair.master, DURATION)
        got = 0
        while got < len(DURATION):
            got += len(os.read(pair.slave, 16))
        samples.append((time.monotonic() - start) * 1000)
        time.sleep(0.01)
    pair.close()
    return samples


def measure_session(program, reference, feeder, shown_at, seconds, extra_pids):
    """The three phases on a running capture; `shown_at(k, since)` waits for
    the k-th dot of the capture and returns the time it was seen. The loads
    are keyed by process: "irdump", "reference" and "X server"."""
    results = {}
    names = {program.pid: "irdump", reference.pid: "reference"}
    names.update({pid: "X server" for pid in extra_pids})
    load = Load([program.pid, reference.pid])
    time.sleep(seconds)
    results["idle"] = {names[pid]: figures for pid, figures in load.finish().items()}

    latencies = []
    for k in range(LATENCY_SAMPLES):
        time.sleep(LATENCY_SPACING)
        sent = time.monotonic()
        feeder.send(DURATION)
        seen = shown_at(k, sent)
        latencies.append((seen - sent) * 1000)
    results["latency"] = latencies

    load = Load([program.pid, reference.pid] + extra_pids)
    flood_start = time.monotonic()
    feeder.line_rate(seconds)
    results["line rate"] = {names[pid]: figures for pid, figures in load.finish().items()}
    results["flood"] = (flood_start, time.monotonic())
    return results


def start_serial_link(root):
    link = Pty()
    config_home = root / "config"
    (config_home / "irdump").mkdir(parents=True)
    (config_home / "irdump" / ("COM" + PORT)).symlink_to(link.slave_path)
    return link, config_home


def program_env(config_home, **changes):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TMUX")}
    env["XDG_CONFIG_HOME"] = str(config_home)
    env.update(changes)
    return env


def start_reference(root):
    line = Pty()
    line.raw(line.slave)
    cat = subprocess.Popen(["cat"], stdin=line.slave, stdout=subprocess.DEVNULL)
    return line, cat


def run_terminal(irdump, root, seconds, cpus):
    work = root / "terminal"
    work.mkdir()
    link, config_home = start_serial_link(work)
    terminal = Pty()
    reference_line, reference = start_reference(work)
    slave = terminal.slave

    def become_terminal():
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

    program = subprocess.Popen(pinned([str(irdump)], cpus), cwd=work,
                               env=program_env(config_home, LANG="C.UTF-8", TERM="xterm"),
                               stdin=slave, stdout=slave, stderr=slave,
                               preexec_fn=become_terminal)
    terminal.read_from(terminal.master)
    try:
        for prompt, answer in ((PORT_PROMPT, PORT), (TOLERANCE_PROMPT, TOLERANCE)):
            wait_until(lambda: prompt in terminal.text(), what="the prompt " + prompt.decode(),
                       show=lambda: repr(terminal.text()[-300:]))
            os.write(terminal.master, answer.encode() + b"\r")
        wait_until(lambda: opened_by(program.pid, link.slave_path), what="the open port")
        time.sleep(SETTLE_SECONDS)
        mark = [terminal.count()]

        def shown_at(_, since):
            # The dot is the only character a frame writes during a capture.
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                for arrival, data in terminal.chunks_since(mark[0]):
                    if b"." in data:
                        mark[0] = terminal.count()
                        return arrival
                time.sleep(0.0002)
            raise RuntimeError("no dot on the terminal")

        feeder = Feeder(link.master, reference_line.master)
        results = measure_session(program, reference, feeder, shown_at, seconds, [])
        start, end = results["flood"]
        # Frames of the flood, after the first second's screen fill began.
        times = [arrival for arrival, _ in terminal.chunks_since(0) if start + 0.5 < arrival < end]
        gaps = [b - a for a, b in zip(times, times[1:])]
        results["longest frame gap ms"] = max(gaps) * 1000 if gaps else float("nan")
        os.write(terminal.master, b"\x1b")
        program.wait(timeout=DEADLINE_SECONDS)
        return results
    finally:
        for process in (program, reference):
            if process.poll() is None:
                process.kill()
                process.wait()
        for pty in (terminal, link, reference_line):
            pty.close()


class FrameBuffer:
    """Xvfb's screen, read from the file it keeps it in (-fbdir)."""

    def __init__(self, path):
        self.file = open(path, "rb")
        self.map = mmap.mmap(self.file.fileno(), 0, access=mmap.ACCESS_READ)
        header = struct.unpack(">25I", self.map[:100])
        header_size, bits_per_pixel, bytes_per_line, colours = (header[0], header[11], header[12],
                                                                 header[19])
        if bits_per_pixel != 32:
            raise RuntimeError("expected 32 bits a pixel, found %d" % bits_per_pixel)
        self.offset = header_size + 12 * colours
        self.pitch = bytes_per_line

    def cell_lit(self, x, y):
        """Whether any pixel of the 8 x 16 cell at x, y is not black."""
        for line in range(CELL_HEIGHT):
            start = self.offset + (y + line) * self.pitch + x * 4
            if self.map[start:start + CELL_WIDTH * 4].strip(b"\x00"):
                return True
        return False

    def close(self):
        self.map.close()
        self.file.close()


def start_xvfb(fb_dir, cpus):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(pinned(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                    "1024x768x24", "-nolisten", "tcp", "-fbdir", str(fb_dir)],
                                   cpus),
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb gave no display number")
    return xvfb, ":" + number


def run_window(irdump, root, seconds, cpus):
    work = root / "window"
    work.mkdir()
    fb_dir = work / "fb"
    fb_dir.mkdir()
    link, config_home = start_serial_link(work)
    reference_line, reference = start_reference(work)
    xvfb, display = start_xvfb(fb_dir, cpus)
    env = program_env(config_home, DISPLAY=display)
    program = None
    frame_buffer = None

    def xdotool(*args):
        return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                              text=True, timeout=DEADLINE_SECONDS).stdout

    try:
        program = subprocess.Popen(pinned([str(irdump)], cpus), cwd=work, env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = xdotool("search", "--sync", "--name", "^irdump$").split()[0]
        xdotool("windowfocus", "--sync", window)
        for answer in (PORT, TOLERANCE):
            xdotool("type", "--delay", "50", answer)
            xdotool("key", "Return")
        wait_until(lambda: opened_by(program.pid, link.slave_path), what="the open port")
        time.sleep(SETTLE_SECONDS)
        info = subprocess.run(["xwininfo", "-id", window], env=env, check=True,
                              capture_output=True, text=True).stdout
        left = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        top = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        frame_buffer = FrameBuffer(fb_dir / "Xvfb_screen0")

        def shown_at(k, _):
            # The capture hint is row 0; the dots follow from row 1 on.
            row, column = 1 + k // COLUMNS, k % COLUMNS
            x, y = left + column * CELL_WIDTH, top + row * CELL_HEIGHT
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                if frame_buffer.cell_lit(x, y):
                    return time.monotonic()
            raise RuntimeError("no dot in the window")

        feeder = Feeder(link.master, reference_line.master)
        results = measure_session(program, reference, feeder, shown_at, seconds, [xvfb.pid])
        xdotool("key", "Escape")
        program.wait(timeout=DEADLINE_SECONDS)
        results["bare window"] = measure_bare_window(irdump.parent, work, env, xdotool, xvfb,
                                                     seconds, cpus)
        return results
    finally:
        if frame_buffer is not None:
            frame_buffer.close()
        for process in (program, reference, xvfb):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        for pty in (link, reference_line):
            pty.close()


def measure_bare_window(build, work, env, xdotool, xvfb, seconds, cpus):
    """The floor of the window at line rate, in the same X server after
    irdump: tests/bare_window_sdl_probe shows the same dots in an SDL window
    of its own, fed the same bytes at the same rate."""
    line = Pty()
    line.raw(line.slave)
    bare = subprocess.Popen(pinned([str(build / "tests" / "bare_window_sdl_probe")], cpus),
                            cwd=work, env=env, stdin=line.slave, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        xdotool("search", "--sync", "--name", "^bare_window$")
        time.sleep(SETTLE_SECONDS)
        load = Load([bare.pid, xvfb.pid])
        Feeder(line.master).line_rate(seconds)
        figures = load.finish()
        return {"program": figures[bare.pid], "X server": figures[xvfb.pid]}
    finally:
        bare.kill()
        bare.wait()
        line.close()


def verdict(value, goal, at_most=False):
    return "meets" if value < goal or (at_most and value == goal) else "MISSES"


def print_threads(threads):
    for tid, (name, rate, cpu) in sorted(threads.items(), key=lambda t: int(t[0])):
        print("               thread %-7s %-12s %6.2f wake-ups/s, cpu %.3f %%"
              % (tid, name, rate, cpu))


def report(screen, results):
    """Prints the figures of one run; returns its ratio to the reference."""
    idle, flood = results["idle"], results["line rate"]
    me, ref = idle["irdump"], idle["reference"]
    print("%s" % screen)
    print("  idle       %6.2f wake-ups/s (%s <= %.0f; reference cat %.2f), cpu %.3f %% "
          "(%s < %.1f %%; reference %.3f %%)"
          % (me["wake-ups/s"], verdict(me["wake-ups/s"], GOALS["idle wake-ups/s"], at_most=True),
             GOALS["idle wake-ups/s"], ref["wake-ups/s"], me["cpu %"],
             verdict(me["cpu %"], GOALS["idle cpu %"]), GOALS["idle cpu %"], ref["cpu %"]))
    print_threads(me["threads"])
    latency = results["latency"]
    print("  latency    median %.2f ms, max %.2f ms (%s < %.0f ms; reference pty median %.3f ms)"
          % (statistics.median(latency), max(latency),
             verdict(max(latency), GOALS["latency ms"]), GOALS["latency ms"],
             statistics.median(results["reference latency"])))
    goal = GOALS["%s line-rate cpu %%" % screen]
    me, ref = flood["irdump"], flood["reference"]
    line = ("  line rate  cpu %.2f %% (%s < %.0f %%; reference cat %.2f %%), %.0f wake-ups/s "
            "(reference %.0f)" % (me["cpu %"], verdict(me["cpu %"], goal), goal, ref["cpu %"],
                                  me["wake-ups/s"], ref["wake-ups/s"]))
    if "X server" in flood:
        line += "; X server cpu %.2f %%" % flood["X server"]["cpu %"]
    print(line)
    print_threads(me["threads"])
    ratio = float("nan")
    if "bare window" in results:
        bare = results["bare window"]
        own = me["cpu %"] + flood["X server"]["cpu %"]
        floor = bare["program"]["cpu %"] + bare["X server"]["cpu %"]
        print("             bare SDL program cpu %.2f %%, X server %.2f %%; ratio with the X "
              "server %.2f, of the programs alone %.2f (goal at most %.1f)"
              % (bare["program"]["cpu %"], bare["X server"]["cpu %"], own / floor,
                 me["cpu %"] / bare["program"]["cpu %"], GOALS["window ratio to bare SDL"]))
        ratio = own / floor
    elif ref["cpu %"] > 0:
        ratio = me["cpu %"] / ref["cpu %"]
        print("             ratio to cat %.2f (goal at most %.1f)"
              % (ratio, GOALS["terminal line-rate ratio to cat"]))
    if "longest frame gap ms" in results:
        print("             longest pause between two frames while dots arrive: %.2f ms"
              % results["longest frame gap ms"])
    return ratio


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--cpus", default="", help="processors for irdump and Xvfb, e.g. 0,1")
    parser.add_argument("--screens", default="terminal,window")
    parser.add_argument("--runs", type=int, default=1,
                        help="runs of each screen, taking turns; more than one adds min and median")
    args = parser.parse_args(ARGUMENTS)
    irdump = Path(args.build_dir).resolve() / "irdump"
    if not irdump.is_file():
        sys.exit("no program %s: build it first" % irdump)
    for tool in ("Xvfb", "xdotool", "xwininfo", "cat") + (("taskset",) if args.cpus else ()):
        if shutil.which(tool) is None:
            sys.exit("%s is missing (scripts/deps.sh lists the test packages)" % tool)

    root = Path(tempfile.mkdtemp(prefix="irdump_load."))
    screens = args.screens.split(",")
    ratios = {screen: [] for screen in screens}
    try:
        print("irdump %s, %.0f s a phase%s:" % (irdump, args.seconds,
                                               ", on processors " + args.cpus if args.cpus else ""))
        # The runs take turns, so that a change in the machine's load falls on all of them.
        for number in range(args.runs):
            for screen in screens:
                run = run_terminal if screen == "terminal" else run_window
                run_root = root / str(number)
                run_root.mkdir(exist_ok=True)
                results = run(irdump, run_root, args.seconds, args.cpus)
                results["reference latency"] = reference_latency()
                ratios[screen].append(report(screen, results))
        if args.runs > 1:
            for screen, values in ratios.items():
                print("%s: ratio to its reference over %d runs: min %.2f, median %.2f"
                      % (screen, len(values), min(values), statistics.median(values)))
        return 0
    finally:
        shutil.rmtree(root, ignore_errors=True)

if __name__ == "__main__":
    sys.exit(main())
