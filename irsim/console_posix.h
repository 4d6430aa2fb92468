#pragma once

#include <termios.h>

#include <csignal>
#include <string>

// irsim's own terminal and the signals that end it. Every signal that would
// end the program from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT, ...) is
// caught so that the program can clean up; a pipe that the handler writes
// to wakes the poll. Keys come from standard input: a
// terminal in the foreground is switched to single keys without echo (Ctrl-C
// still interrupts) and restored at the end.
class Console {
 public:
  // `keys_send`: keys send frames, so standard input is read even when it is
  // not a terminal (each byte a key; its end quits).
  explicit Console(bool keys_send);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  const std::string& error() const { return error_; }
  int signal_fd() const { return signal_pipe_[0]; }
  // Standard input while keys are read, else -1.
  int key_fd() const { return reading_keys_ ? 0 : -1; }
  int caught_signal() const;
  // Appends the keys that wait; false when the input ended.
  bool ReadKeys(std::string& keys);

 private:
  void SetUpKeys(bool keys_send);

  std::string error_;
  int signal_pipe_[2] = {-1, -1};
  void (*saved_pipe_action_)(int) = nullptr;
  bool reading_keys_ = false;
  bool restore_terminal_ = false;
  termios saved_terminal_{};
};
