#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>

namespace protocol {

// The termios code of a line speed in baud (B38400 for 38400), for the
// speeds that POSIX systems name; nothing for another speed.
std::optional<speed_t> TermiosSpeed(uint32_t baud);

}  // namespace protocol
