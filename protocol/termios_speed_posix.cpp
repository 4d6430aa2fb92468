/*
 * Finds a line speed's termios code by exact match in a fixed table, so 38401 gives nothing.
 */
#include "protocol/termios_speed_posix.h"

namespace protocol {

std::optional<speed_t> TermiosSpeed(uint32_t baud) {
  struct Speed {
    uint32_t baud;
    speed_t code;
  };
  // A speed_t code need not equal its baud rate, so each pair is spelled out rather than cast.
  static constexpr Speed kSpeeds[] = {
      {50, B50},       {75, B75},         {110, B110},      {134, B134},     {150, B150},
      {200, B200},     {300, B300},       {600, B600},      {1200, B1200},   {1800, B1800},
      {2400, B2400},   {4800, B4800},     {9600, B9600},    {19200, B19200}, {38400, B38400},
      {57600, B57600}, {115200, B115200}, {230400, B230400}};
  for (const Speed& speed : kSpeeds) {
    if (speed.baud == baud) return speed.code;
  }
  return std::nullopt;
}

}  // namespace protocol
