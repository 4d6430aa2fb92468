#include <sys/stat.h>
#include <unistd.h>

#include "capture/failure_notice.h"

#ifdef IRDUMP_SDL_MESSAGE_BOX
#include <SDL.h>
#endif

// A program that a desktop menu starts writes to the session's journal,
// which the user does not read, or nowhere at all.
bool ConnectStandardStreams() {
  struct stat status {};
  return fstat(STDERR_FILENO, &status) == 0 && !S_ISSOCK(status.st_mode);
}

void ShowMessageBox([[maybe_unused]] const std::string& title,
                    [[maybe_unused]] const std::string& text) {
#ifdef IRDUMP_SDL_MESSAGE_BOX
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
#endif
}
