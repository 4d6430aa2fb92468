#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The formats of a capture made elsewhere:
//  counts: timer counts, sent as they are;
//  pulse:  lines "pulse N", "space N", "timeout N" in microseconds (mode2);
//  signed: microseconds, marks positive, spaces negative.
// auto picks pulse when a line starts with one of its words, signed when a
// value carries a sign, counts otherwise.
enum class ReplayFormat { kAuto, kCounts, kPulse, kSigned };

std::optional<ReplayFormat> ReplayFormatNamed(std::string_view name);

struct ReplayResult {
  std::vector<uint16_t> counts;  // the stream to send, restart values included
  std::string error;             // "file:line: what is wrong"; empty when none
};

// Reads a capture. In the microsecond formats, spaces before the first pulse
// or after the last one and timeouts are idle time: the next pulse starts a
// new transmission with a restart value standing for it. Any error leaves
// `counts` empty, so that nothing is sent.
ReplayResult ParseReplay(std::string_view text, std::string_view file_name, ReplayFormat format);
