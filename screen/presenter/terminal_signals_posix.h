#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace presenter {

// The process's terminal while the text screen is drawn on it, as the signal
// handlers see it. Every signal that ends the program gives the terminal
// back first (its saved modes and the normal screen) and then ends the
// program as that signal would have; a stop (Ctrl+Z, SIGTSTP) gives it back
// for as long as the program stands, and SIGCONT takes it again, raw and on
// the alternate screen, with the whole screen repainted. A signal that was
// ignored when the program started stays ignored, and one that a library
// handles already (a sanitizer reporting a crash) is handed on to it after
// the terminal is back. There is one terminal to a process.

// Takes the terminal `fd`, already in its `raw` modes: puts it on the
// alternate screen and installs the handlers. `saved` is what it is given
// back with.
void TakeTerminal(int fd, const termios& saved, const termios& raw);

// While it lives, the calling thread blocks the signals that the handlers
// take (but the faults, which a thread raises on itself), so that the threads
// it starts meanwhile leave them to the program's own thread: a handler then
// never waits for a frame that its own thread is in the middle of writing.
class TerminalSignalsBlocked {
 public:
  TerminalSignalsBlocked();
  ~TerminalSignalsBlocked();
  TerminalSignalsBlocked(const TerminalSignalsBlocked&) = delete;
  TerminalSignalsBlocked& operator=(const TerminalSignalsBlocked&) = delete;

 private:
  sigset_t before_;
};

// Gives the terminal back, once, and removes the handlers; unread keys are
// dropped, they were meant for this program and not for the shell.
void GiveBackTerminal();

// Writes to the terminal unless it has been given back; a handler that gives
// it back first waits for a write in progress to end, so that no frame lands
// on the normal screen.
void WriteToTerminal(std::string_view bytes);

// The line that a signal which ends the program leaves on standard output
// once the terminal is back; the program's own end prints its line itself.
// Called from the program's thread, which the handlers run on.
void SetFarewell(std::string_view line);

// Becomes readable when the whole screen must be painted again: the
// terminal's size changed, or the program came back from a stop. The
// thread that waits on it empties it with DrainRepaintSignal, so that the
// frames, which only take the request, cost no read each.
int RepaintSignal();
void DrainRepaintSignal();
// True once after a repaint was requested.
bool TakeRepaint();

}  // namespace presenter
