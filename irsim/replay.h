#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The formats of a capture made elsewhere:
//  counts:  timer counts, sent as they are;
//  pulse:   lines "pulse N", "space N", "timeout N" in microseconds (mode2);
//  signed:  microseconds, marks positive, spaces negative;
//  flipper: a Flipper Zero infrared file, its raw and parsed signals;
//  pronto:  a learned Pronto hex code, its once and repeat parts;
//  c-array: C arrays of microseconds as Arduino sketches print them;
//  lirc:    the raw_codes of a LIRC configuration file.
// auto tells them apart by their content.
enum class ReplayFormat { kAuto, kCounts, kPulse, kSigned, kFlipper, kPronto, kCArray, kLirc };

std::optional<ReplayFormat> ReplayFormatNamed(std::string_view name);
std::string_view NameOf(ReplayFormat format);
// The names that --format takes, for its help and its error.
std::string_view ReplayFormatNames();

struct ReplaySignal {
  std::string name;              // empty in the formats without names
  std::vector<uint16_t> counts;  // the stream to send, restart values included
};

struct ReplayResult {
  ReplayFormat format = ReplayFormat::kAuto;  // the format read, once told apart
  // Sent one per opening of the port, in turn.
  std::vector<ReplaySignal> signals;
  // What was left out and why (parsed signals of a coding irsim cannot encode).
  std::vector<std::string> notes;
  std::string error;  // "file:line: what is wrong"; empty when none
};

// Reads a capture; `signal`, when not empty, picks the signal of that name
// from a Flipper, LIRC or C array file. Any error leaves `signals` empty, so
// that nothing is sent.
ReplayResult ParseReplay(std::string_view text, std::string_view file_name, ReplayFormat format,
                         std::string_view signal = {});
