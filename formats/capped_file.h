#pragma once

#include <cstddef>
#include <string>

namespace formats {

// A capture never needs more than this: irdump's table holds 10001
// durations, which even a wordy format writes in well under a megabyte.
inline constexpr size_t kMaxCaptureBytes = size_t{4} << 20;

struct FileText {
  std::string text;
  std::string error;  // "cannot read NAME: why"; empty when the text is whole
};

// Reads the whole file, but never more than kMaxCaptureBytes: an endless
// device or a huge file is refused instead of read into memory.
FileText ReadCappedFile(const std::string& path);

}  // namespace formats
