#include <SDL_messagebox.h>

#include "screen/presenter/window_module.h"

// The module's entry for the message box (screen/presenter/window_module.h).
extern "C" __attribute__((visibility("default"))) void irdump_show_message_box(const char* title,
                                                                               const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}
