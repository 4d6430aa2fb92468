#include <sys/stat.h>
#include <unistd.h>

#include "capture/failure_notice.h"
#include "screen/presenter/window_module.h"

namespace capture {

// A program that a desktop menu starts writes to the session's journal,
// which the user does not read, or nowhere at all.
bool ConnectStandardStreams() {
  struct stat status {};
  return fstat(STDERR_FILENO, &status) == 0 && !S_ISSOCK(status.st_mode);
}

// The window's module has SDL's message box.
void ShowMessageBox(const std::string& title, const std::string& text) {
  presenter::ShowWindowMessageBox(title, text);
}

}  // namespace capture
