#pragma once

#include <termios.h>

namespace presenter {

// `modes` with raw input and output: no echo, no lines, every byte passed
// as typed but the terminal's own keys for interrupt, stop and quit (Ctrl+C,
// Ctrl+Z, Ctrl+\), which still send their signals; a read waits for one byte.
termios RawModes(termios modes);

// Switches the terminal `fd`, whose modes are `modes`, to RawModes(modes).
// True only when the terminal took all that matters for keys: tcsetattr
// succeeds when any part of a change was taken, so the modes are read back.
bool EnterRawMode(int fd, const termios& modes);

}  // namespace presenter
