#pragma once

// Signals timed in microseconds, as most formats give them, turned into the
// stream of counts that the measuring board sends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/line_reader.h"
#include "protocol/byte_stream.h"

namespace formats {

struct TimedDuration {
  Nanos length;
  int line;
};

// A signal of a file that holds several by name; its durations alternate
// from a mark.
struct TimedSignal {
  std::string name;
  int line = 0;
  std::vector<TimedDuration> durations;
  std::optional<uint32_t> carrier_hz;  // where the file gives one
};

// Microseconds as a length, saturating far beyond the longest duration.
Nanos FromMicros(uint64_t micros);

// Turns marks, spaces and timeouts into transmissions. Spaces before the
// first mark or after the last one, and timeouts, are idle time: the next
// mark starts a new transmission with a restart value standing for it.
class MicrosReader {
 public:
  explicit MicrosReader(Failure& failure) : failure_(failure) {}

  void Mark(Nanos length, int line);
  void Space(Nanos length, int line);
  // The receiver timed out: the signal ended with its last mark.
  void Timeout(Nanos length);

  const std::vector<uint16_t>& Counts() const { return counts_; }

 private:
  struct Timed {
    Nanos length;
    int line;
  };

  void AddIdle(Nanos length);
  void Append(Nanos length, int line);

  Failure& failure_;
  std::vector<uint16_t> counts_;
  std::optional<Nanos> idle_;
  std::optional<Timed> space_;
  bool sending_ = false;
};

// The stream of one signal: a restart value, then its durations.
std::vector<uint16_t> CountsOf(const TimedSignal& signal, Failure& failure);

}  // namespace formats
