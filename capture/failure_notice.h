#pragma once

#include <string>

namespace capture {

// Where the reasons of failures reach a person beside the window. Started
// from a console, the program writes them there; started from the desktop (a
// double click, a menu entry), what it writes to standard error reaches
// nobody, and the reasons come in message boxes instead.

// Connects standard output and standard error to the console of the program
// that started this one where they go nowhere else; false when what is
// written to standard error reaches nobody (no console, file or pipe takes
// it, or on Linux only the desktop session's journal). Called first of all.
bool ConnectStandardStreams();

// Shows `text` in the desktop's message box titled `title`, above every
// window, and returns when the user has closed it; does nothing where there
// is no such box.
void ShowMessageBox(const std::string& title, const std::string& text);

}  // namespace capture
