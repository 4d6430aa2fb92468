/*
 * Prefers a window; otherwise returns the terminal's result, null included.
 */
#include "screen/presenter.h"

std::unique_ptr<Presenter> OpenTextScreen(TextScreen& screen, const std::string& title) {
  if (std::unique_ptr<Presenter> window = OpenWindowPresenter(screen, title)) return window;
  return OpenTerminalPresenter(screen);
}
