#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/byte_stream.h"

enum class Coding { kNec, kRc5, kSirc };

struct CodingInfo {
  std::string_view name;   // as the --coding option takes it
  std::string_view title;  // as the status lines show it
  uint32_t max_address;
  uint32_t max_command;
  // From the start of one frame to the start of the next while a key is held.
  Nanos frame_period;
};

const CodingInfo& InfoOf(Coding coding);
std::optional<Coding> CodingNamed(std::string_view name);

struct KeyCode {
  uint32_t address = 0;
  uint32_t command = 0;
  bool toggle = false;  // RC5 only: flips with every key press
};

// The durations of a frame as the receiver's output shows them: marks and
// spaces alternating, the first and the last a mark.
std::vector<Nanos> FrameDurations(Coding coding, const KeyCode& key);

// The frame sent while the key stays held: the short repeat frame of NEC,
// the same frame again for RC5 and SIRC.
std::vector<Nanos> RepeatFrameDurations(Coding coding, const KeyCode& key);
