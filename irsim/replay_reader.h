#pragma once

// What the replay formats share: the words of each line, the error that
// names the file and the line, and the turning of marks and spaces into the
// stream to send.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/byte_stream.h"

struct Line {
  int number;
  std::vector<std::string_view> words;
};

// The words of every line that has any, split at blanks (and at commas when
// `commas`), comments (from # on) left out.
std::vector<Line> SplitLines(std::string_view text, bool commas);

std::optional<uint64_t> Unsigned(std::string_view word);

// A word of the file as a message shows it: escaped, and cut short when long.
std::string Quoted(std::string_view word);

// Keeps the first error: "file:line: what" or "file: what".
class Failure {
 public:
  explicit Failure(std::string_view file_name);
  void At(int line, const std::string& message);
  void Whole(const std::string& message);
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  std::string file_name_;
  std::string error_;
};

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
