#include "irsim/console_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <vector>

namespace {

// Every signal that ends a program which does not handle it and that
// arrives from outside (Ctrl+\ sends SIGQUIT), but SIGPIPE, which irsim
// ignores; the real-time signals are added when installing. The faults a
// program's own bug raises are the port link's matter (pty_link_posix.cpp).
constexpr std::array<int, 14> kEndingSignals{SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                             SIGUSR2, SIGALRM, SIGXCPU,   SIGXFSZ, SIGVTALRM,
                                             SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR};

volatile sig_atomic_t caught = 0;
int wake_fd = -1;
struct sigaction saved_actions[NSIG];

std::vector<int> EndingSignals() {
  std::vector<int> signals(kEndingSignals.begin(), kEndingSignals.end());
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) signals.push_back(real_time);
  return signals;
}

void OnSignal(int signal) {
  const int saved_errno = errno;
  caught = signal;
  const char byte = 1;
  if (write(wake_fd, &byte, 1) < 0) {
    // The pipe is full, so the poll wakes anyway.
  }
  errno = saved_errno;
}

}  // namespace

Console::Console(bool keys_send) {
  if (pipe2(signal_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
    error_ = "cannot make a pipe for the signals";
    return;
  }
  wake_fd = signal_pipe_[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : EndingSignals()) {
    sigaction(signal_number, &action, &saved_actions[signal_number]);
  }
  // A closed output pipe must not kill the program before it removes its link.
  saved_pipe_action_ = std::signal(SIGPIPE, SIG_IGN);
  SetUpKeys(keys_send);
}

Console::~Console() {
  if (restore_terminal_) tcsetattr(0, TCSANOW, &saved_terminal_);
  if (signal_pipe_[0] < 0) return;
  for (const int signal_number : EndingSignals()) {
    sigaction(signal_number, &saved_actions[signal_number], nullptr);
  }
  std::signal(SIGPIPE, saved_pipe_action_);
  wake_fd = -1;
  close(signal_pipe_[0]);
  close(signal_pipe_[1]);
}

int Console::caught_signal() const { return caught; }

void Console::SetUpKeys(bool keys_send) {
  if (!isatty(0)) {
    reading_keys_ = keys_send;
    return;
  }
  // A job in the background would be stopped as soon as it reads the terminal.
  if (tcgetpgrp(0) != getpgrp()) {
    if (keys_send) error_ = "keys send frames only with irsim in the foreground";
    return;
  }
  if (tcgetattr(0, &saved_terminal_) != 0) return;
  termios single_keys = saved_terminal_;
  single_keys.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  single_keys.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
  single_keys.c_cc[VMIN] = 1;
  single_keys.c_cc[VTIME] = 0;
  restore_terminal_ = tcsetattr(0, TCSANOW, &single_keys) == 0;
  reading_keys_ = true;
}

bool Console::ReadKeys(std::string& keys) {
  char buffer[64];
  const ssize_t length = read(0, buffer, sizeof buffer);
  if (length > 0) {
    keys.append(buffer, static_cast<size_t>(length));
    return true;
  }
  if (length < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  reading_keys_ = false;
  return false;
}
