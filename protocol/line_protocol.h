#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace protocol {

// What irdump, irsim and the measuring microcontroller's firmware agree on:
// the line, the unit of a count, the restart value, and where a port number's
// device is named. Every program of the tree takes these from here.

// The line: 38400 baud, 8 data bits, no parity, 1 stop bit. With the start
// bit a byte takes ten bit times.
inline constexpr uint32_t kLineBaud = 38400;
inline constexpr int kLineDataBits = 8;
inline constexpr int kLineStopBits = 1;
inline constexpr int kLineBitsPerByte = 1 + kLineDataBits + kLineStopBits;
inline constexpr int64_t kLineBytesPerSecond = kLineBaud / kLineBitsPerByte;

// Every duration is a 16-bit timer count, sent high byte first. The timer
// counts in units of 32 us, and a count c stands for c x 32 - 3.2 us (the
// microcontroller's delay between the edge and the timer read).
inline constexpr int64_t kNanosecondsPerCount = 32'000;
inline constexpr int64_t kTimeOffsetNanoseconds = -3'200;
inline constexpr double kMicrosecondsPerCount = 32.0;
inline constexpr double kTimeOffsetMicroseconds = -3.2;
inline constexpr double MicrosecondsOfCount(uint16_t count) {
  return count * kMicrosecondsPerCount + kTimeOffsetMicroseconds;
}

// A high byte of 255 is a restart value: a new transmission begins. So that
// no duration reads as one, durations are sent capped at 0xFEFF.
inline constexpr uint8_t kRestartHighByte = 255;
inline constexpr uint16_t kLongestDuration = 0xFEFF;

// The restart rule: a line idle (no edge) for at least kIdleThresholdCounts
// (131 ms: longer than any gap within a frame or between a frame and its
// repeats in the common codings, shorter than the pause between two key
// presses) ends a transmission. The mark that ends the idle time starts the
// next one, which begins with a restart value in place of that space. Its low
// byte is the idle time in units of kCountsPerIdleUnit (8.192 ms), rounded
// down and at most kLongestIdle (1.97 s); the first transmission after the
// measuring board starts counts as idle for longer than that.
//
// The cap: irdump adds 2 to the value it stores first and classifies it with
// that value plus the tolerance taken modulo 65536; kept below the top, the
// restart value keeps its own token index for tolerances up to 13 counts
// instead of wrapping round to the shortest token.
inline constexpr int64_t kIdleThresholdCounts = 4096;
inline constexpr int64_t kCountsPerIdleUnit = 256;
inline constexpr uint8_t kLongestIdle = 240;

inline constexpr bool IsRestartValue(uint16_t count) { return count >> 8 == kRestartHighByte; }

// A port is named "COM" and its number in decimal ("COM3"): at irdump's
// prompt, in every message, in the port folder and on Windows. The number
// is signed because the prompt takes any answer ("COM-2" then fails to open).
inline constexpr std::string_view kPortNamePrefix = "COM";
std::string PortName(int64_t number);

// The folder where the user names the device of each port: irdump/ in the
// configuration home, that is $XDG_CONFIG_HOME, or $HOME/.config when
// XDG_CONFIG_HOME is unset, empty or relative. Empty when neither gives an
// absolute path. The arguments are the two variables' values (or null).
std::filesystem::path PortConfigDir(const char* xdg_config_home, const char* home);

// The entry of `config_dir` that names port COM<number>'s device, usually a
// symbolic link to a device such as /dev/ttyUSB0. Nothing but the number
// enters the name.
std::filesystem::path PortLinkPath(const std::filesystem::path& config_dir, uint32_t number);

}  // namespace protocol
