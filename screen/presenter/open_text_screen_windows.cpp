#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

#include "screen/presenter/presenter.h"

namespace presenter {

using namespace screen;

// Windows always has a desktop for the window; there is no terminal screen.
std::unique_ptr<Presenter> OpenTextScreen(TextScreen& screen, const std::string& title) {
  return OpenWindowPresenter(screen, title);
}

// A program started from the desktop has no standard error to read, so the
// message also comes in a box.
void ReportNoScreen(const std::string& title) {
  const std::string message = title + ": no window could be opened";
  std::fprintf(stderr, "%s\n", message.c_str());
  MessageBoxA(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace presenter
