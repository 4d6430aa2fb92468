#include "irsim/console_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "signals/ending_signals_linux.h"

namespace {

// The signals that end irsim from outside (Ctrl+\ sends SIGQUIT) are
// caught, so that it ends in order; SIGPIPE, which it ignores, is not one.
// The faults a program's own bug raises are the port link's matter
// (pty_link_posix.cpp).
using signals::SignalsFromOutside;

volatile sig_atomic_t caught = 0;
int wake_fd = -1;
struct sigaction saved_actions[NSIG];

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
  for (const int signal_number : SignalsFromOutside()) {
    sigaction(signal_number, &action, &saved_actions[signal_number]);
  }
  // A closed output pipe must not kill the program before it removes its link.
  saved_pipe_action_ = std::signal(SIGPIPE, SIG_IGN);
  SetUpKeys(keys_send);
}

Console::~Console() {
  if (restore_terminal_) tcsetattr(0, TCSANOW, &saved_terminal_);
  if (signal_pipe_[0] < 0) return;
  for (const int signal_number : SignalsFromOutside()) {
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
