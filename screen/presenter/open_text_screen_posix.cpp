/*
 * Chooses the presenter on POSIX systems and reports on standard error when there is none.
 */
#include <cstdio>

#include "screen/presenter/presenter.h"

namespace presenter {

using namespace screen;

std::unique_ptr<Presenter> OpenTextScreen(TextScreen& screen, const std::string& title) {
  // The terminal is opened only after the window came back null.
  if (std::unique_ptr<Presenter> window = OpenWindowPresenter(screen, title)) return window;
  return OpenTerminalPresenter(screen);
}

void ReportNoScreen(const std::string& title) {
  std::fprintf(stderr, "%s: no display for a window and no terminal to show the screen on\n",
               title.c_str());
}

}  // namespace presenter
