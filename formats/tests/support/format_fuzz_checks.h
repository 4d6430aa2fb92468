#pragma once

// What the fuzz targets of the replay formats check on any input.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/capture_reader.h"
#include "protocol/line_protocol.h"

namespace formats {

// Names the line of the check that failed, then fails the input.
inline void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check on line %d failed\n", line);
  std::abort();
}

// Whatever the text, the reader gives signals or an error naming the file,
// never both; every signal starts with a restart value and carries at least
// one duration; and an error's text holds only printable ASCII.
inline ReadResult CheckAnyReplay(const std::string& text, CaptureFormat format,
                                 const std::string& signal = {}) {
  const ReadResult result = ReadCapture(text, "cap.txt", format, signal);
  Check(result.error.empty() != result.signals.empty());
  Check(result.error.empty() || result.error.rfind("cap.txt", 0) == 0);
  for (const char c : result.error) Check(c >= 0x20 && c < 0x7F);
  for (const Signal& s : result.signals) {
    Check(s.counts.size() >= 2 && protocol::IsRestartValue(s.counts.front()));
    Check(signal.empty() || s.name == signal);
  }
  return result;
}

// The count that irdump shows closest to t microseconds: round((t + 3.2) / 32).
inline uint16_t CountOfMicros(uint32_t micros) {
  return static_cast<uint16_t>((10 * static_cast<uint64_t>(micros) + 32 + 160) / 320);
}

// The reader gave exactly these signals, named `prefix` and their number.
inline void CheckSignals(const ReadResult& result,
                         const std::vector<std::vector<uint16_t>>& expected,
                         const std::string& prefix) {
  Check(result.error.empty() && result.signals.size() == expected.size());
  for (size_t n = 0; n < expected.size(); ++n) {
    Check(result.signals[n].name == prefix + std::to_string(n));
    Check(result.signals[n].counts == expected[n]);
  }
}

}  // namespace formats
