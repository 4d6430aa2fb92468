#include "screen/presenter/raw_mode_posix.h"

namespace presenter {

namespace {

// What must be off for typed keys to arrive one by one, unechoed and unchanged.
constexpr tcflag_t kCookedInput = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON;
constexpr tcflag_t kCookedLocal = ECHO | ECHONL | ICANON | IEXTEN;

}  // namespace

termios RawModes(termios modes) {
  cfmakeraw(&modes);
  // Ctrl+C, Ctrl+Z and Ctrl+\ keep working as on any terminal program.
  modes.c_lflag |= ISIG;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

bool EnterRawMode(int fd, const termios& modes) {
  const termios raw = RawModes(modes);
  termios taken{};
  if (tcsetattr(fd, TCSANOW, &raw) != 0 || tcgetattr(fd, &taken) != 0) return false;
  return (taken.c_iflag & kCookedInput) == 0 && (taken.c_lflag & kCookedLocal) == 0 &&
         taken.c_cc[VMIN] == raw.c_cc[VMIN] && taken.c_cc[VTIME] == raw.c_cc[VTIME];
}

}  // namespace presenter
