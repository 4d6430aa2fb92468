#include "screen/presenter/terminal_signals_posix.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <vector>

#include "signals/ending_signals_linux.h"
#include "signals/previous_handler_posix.h"

namespace presenter {

namespace {

// The terminal's title saved on its stack of titles (the status line takes
// the title meanwhile), the alternate screen on, auto-wrap off (a glyph in
// the last column must not scroll a terminal that is just as large as the
// grid).
constexpr std::string_view kEnterSequence = "\x1b[22;0t\x1b[?1049h\x1b[?7l";
// CAN first ends any sequence a repaint left unfinished; then default
// colours, the cursor shown, auto-wrap on, the normal screen and the saved
// title back.
constexpr std::string_view kLeaveSequence = "\x18\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[23;0t";

// The longest a handler waits for a frame being written to end.
constexpr int kLongestWriteWaitMs = 100;

// Written only while no handler is installed.
int g_fd = -1;
termios g_saved{};
termios g_raw{};
int g_repaint_pipe[2] = {-1, -1};
std::array<struct sigaction, NSIG> g_previous{};
std::array<bool, NSIG> g_handled{};

// True while the terminal is raw and on the alternate screen: whoever
// clears it gives the terminal back.
std::atomic<bool> g_taken{false};
std::atomic<bool> g_writing{false};
std::atomic<bool> g_repaint{false};

// The line that an ending signal leaves on standard output, in two buffers:
// the next line goes into the one a handler is not told of, so that a
// handler never reads a line half written.
constexpr size_t kLongestFarewell = 4096;
std::array<std::array<char, kLongestFarewell>, 2> g_farewell{};
std::array<size_t, 2> g_farewell_length{};
std::atomic<int> g_farewell_current{-1};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone: nothing left to show
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// The rest of this file up to the handlers' installation runs in signal
// handlers: only async-signal-safe calls.

void WaitForWriteToEnd() {
  const timespec millisecond{0, 1000000};
  for (int waited = 0; g_writing.load() && waited < kLongestWriteWaitMs; ++waited) {
    nanosleep(&millisecond, nullptr);
  }
}

// Run from a wrapper (a script that starts the program), a stop may let the
// shell take the terminal before this runs: the program is then in the
// background, where changing the terminal raises SIGTTOU, which would stop it
// with the terminal still raw under the shell. With SIGTTOU blocked the
// change goes through.
// True when this call gave it back.
bool GiveBack(int when) {
  if (!g_taken.exchange(false)) return false;
  sigset_t terminal_output;
  sigset_t before;
  sigemptyset(&terminal_output);
  sigaddset(&terminal_output, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &terminal_output, &before);
  WaitForWriteToEnd();
  WriteAll(g_fd, kLeaveSequence);
  tcsetattr(g_fd, when, &g_saved);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return true;
}

void WriteFarewell() {
  const int current = g_farewell_current.load();
  if (current < 0) return;
  const auto index = static_cast<size_t>(current);
  WriteAll(STDOUT_FILENO, std::string_view(g_farewell[index].data(), g_farewell_length[index]));
}

void RequestRepaint() {
  g_repaint.store(true);
  const char one = 1;
  [[maybe_unused]] const ssize_t written = write(g_repaint_pipe[1], &one, 1);
}

// A program continued in the background would be stopped again by its
// first change of the terminal, and must not draw over the shell.
void TakeAgain() {
  if (tcgetpgrp(g_fd) != getpgrp()) {
    g_taken.store(false);
    return;
  }
  tcsetattr(g_fd, TCSANOW, &g_raw);
  WriteAll(g_fd, kEnterSequence);
  g_taken.store(true);
  RequestRepaint();
}

void Install(int signal_number, void (*handler)(int, siginfo_t*, void*), int flags) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

extern "C" void OnEndingSignal(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  if (GiveBack(TCSANOW)) WriteFarewell();
  signals::PassOn(g_previous[static_cast<size_t>(signal_number)], signal_number, info, context);
  errno = saved_errno;
}

extern "C" void OnStop(int signal_number, siginfo_t*, void*) {
  const int saved_errno = errno;
  GiveBack(TCSANOW);
  signals::ActAsDefault(signal_number);
  // Here again after SIGCONT, which has taken the terminal back.
  Install(signal_number, OnStop, 0);
  errno = saved_errno;
}

extern "C" void OnContinue(int, siginfo_t*, void*) {
  const int saved_errno = errno;
  TakeAgain();
  errno = saved_errno;
}

extern "C" void OnWindowChange(int, siginfo_t*, void*) {
  const int saved_errno = errno;
  RequestRepaint();
  errno = saved_errno;
}

// A sanitizer that finds a fault ends the program without a signal; it
// calls this first, where a sanitizer is linked in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));
extern "C" void GiveBackBeforeDeath() { GiveBack(TCSANOW); }

struct Handled {
  int signal_number;
  void (*handler)(int, siginfo_t*, void*);
  int flags;
};

std::vector<Handled> HandledSignals() {
  std::vector<Handled> handled;
  for (const int signal_number : signals::EndingSignals()) {
    handled.push_back({signal_number, OnEndingSignal, 0});
  }
  handled.push_back({SIGTSTP, OnStop, 0});
  handled.push_back({SIGCONT, OnContinue, SA_RESTART});
  handled.push_back({SIGWINCH, OnWindowChange, SA_RESTART});
  return handled;
}

}  // namespace

void TakeTerminal(int fd, const termios& saved, const termios& raw) {
  g_fd = fd;
  g_saved = saved;
  g_raw = raw;
  if (pipe2(g_repaint_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
    g_repaint_pipe[0] = g_repaint_pipe[1] = -1;
  g_repaint.store(false);
  WriteAll(fd, kEnterSequence);
  g_taken.store(true);
  for (const Handled& entry : HandledSignals()) {
    const auto index = static_cast<size_t>(entry.signal_number);
    sigaction(entry.signal_number, nullptr, &g_previous[index]);
    // A signal ignored from the start (nohup's SIGHUP) stays ignored.
    g_handled[index] =
        (g_previous[index].sa_flags & SA_SIGINFO) != 0 || g_previous[index].sa_handler != SIG_IGN;
    if (!g_handled[index]) continue;
    Install(entry.signal_number, entry.handler, entry.flags);
  }
  if (__sanitizer_set_death_callback != nullptr)
    __sanitizer_set_death_callback(GiveBackBeforeDeath);
}

TerminalSignalsBlocked::TerminalSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const Handled& entry : HandledSignals()) sigaddset(&blocked, entry.signal_number);
  // A fault that a thread's own bug raises while it is blocked would end the
  // program at once, past every handler (a sanitizer's report among them).
  for (const int fault : signals::FaultSignals()) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, &before_);
}

TerminalSignalsBlocked::~TerminalSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void GiveBackTerminal() {
  GiveBack(TCSAFLUSH);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(nullptr);
  for (size_t index = 0; index < g_handled.size(); ++index) {
    if (g_handled[index]) sigaction(static_cast<int>(index), &g_previous[index], nullptr);
    g_handled[index] = false;
  }
  for (int& end : g_repaint_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void WriteToTerminal(std::string_view bytes) {
  g_writing.store(true);
  if (g_taken.load()) WriteAll(g_fd, bytes);
  g_writing.store(false);
}

void SetFarewell(std::string_view line) {
  const int next = g_farewell_current.load() == 0 ? 1 : 0;
  const size_t length = std::min(line.size(), kLongestFarewell);
  std::copy_n(line.data(), length, g_farewell[static_cast<size_t>(next)].data());
  g_farewell_length[static_cast<size_t>(next)] = length;
  g_farewell_current.store(next);
}

int RepaintSignal() { return g_repaint_pipe[0]; }

void DrainRepaintSignal() {
  char discarded[64];
  while (read(g_repaint_pipe[0], discarded, sizeof discarded) > 0) {
  }
}

bool TakeRepaint() { return g_repaint.exchange(false); }

}  // namespace presenter
