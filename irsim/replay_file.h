#pragma once

#include <cstddef>
#include <string>

// A replay never needs more than this: irdump's table holds 10001 durations,
// which even a wordy format writes in well under a megabyte.
inline constexpr size_t kMaxReplayBytes = size_t{4} << 20;

struct FileText {
  std::string text;
  std::string error;  // "cannot read NAME: why"; empty when the text is whole
};

// Reads the whole file, but never more than kMaxReplayBytes: an endless
// device or a huge file is refused instead of read into memory.
FileText ReadReplayFile(const std::string& path);
