#pragma once

#include <memory>
#include <string>

#include "screen/text_screen.h"

namespace presenter {

// Shows a screen::TextScreen on the desktop and feeds its keys: a window when one
// can be opened, the process's terminal otherwise. Destroying it closes the
// window at once, or restores the terminal.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // True when standard error is the terminal that the screen is drawn on,
  // where a line written to it would land in the middle of the screen.
  virtual bool DrawsOnStandardError() const { return false; }
  // What the program did last, in one line: the terminal shows it as its
  // title while the screen is drawn on it, and gives the old title back on
  // every way out; a window keeps the program's name as its title.
  virtual void ShowStatus(const std::string&) {}
  // The line to leave on standard output should a signal end the program
  // while the screen is drawn on the terminal (Ctrl+C); the program prints
  // it itself when it ends on its own.
  virtual void SetClosingLine(const std::string&) {}
};

// OpenTextScreen: opens the window titled `title` (the program's file name
// without directory and extension), or falls back to the terminal on POSIX
// systems; null only when there is neither a usable display nor a terminal.
std::unique_ptr<Presenter> OpenTextScreen(screen::TextScreen& screen, const std::string& title);
// Tells the user, in the system's way, that OpenTextScreen found no screen.
void ReportNoScreen(const std::string& title);

// The presenters; each returns null when it cannot be opened. The terminal
// is a POSIX one.
std::unique_ptr<Presenter> OpenWindowPresenter(screen::TextScreen& screen,
                                               const std::string& title);
std::unique_ptr<Presenter> OpenTerminalPresenter(screen::TextScreen& screen);

}  // namespace presenter
