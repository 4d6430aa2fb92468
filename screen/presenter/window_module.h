#pragma once

#include "screen/presenter/presenter.h"
#include "screen/text_screen.h"

// The SDL window is a module of its own, loaded only when a window can open
// at all: a program on the terminal then never loads SDL and the fifty
// libraries it pulls in, which would cost it more than its whole start.
// The module has two entries: the window, null when none opens, and SDL's
// message box.

#include <string>

namespace presenter {

inline constexpr char kWindowModuleName[] = "irdump_window_sdl.so";
inline constexpr char kOpenWindowSymbol[] = "irdump_open_window";
using OpenWindowFunction = Presenter*(screen::TextScreen* screen, const char* title);
inline constexpr char kMessageBoxSymbol[] = "irdump_show_message_box";
using MessageBoxFunction = void(const char* title, const char* text);

// Shows `text` in the desktop's message box titled `title` and returns when
// the user has closed it; nothing where no window can open.
void ShowWindowMessageBox(const std::string& title, const std::string& text);

}  // namespace presenter
