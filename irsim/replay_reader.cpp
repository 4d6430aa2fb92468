/*
 * Gives the format readers their common tools: SplitLines and Unsigned take the text apart, and
 * Failure records what went wrong. MicrosReader holds each space back until the next mark proves
 * that it lies inside the signal; what lies outside adds up as idle time for the next restart
 * value. CountsOf drives one such reader over the durations of a signal.
 */
#include "irsim/replay_reader.h"

#include <algorithm>
#include <charconv>

#include "irsim/printable.h"

namespace {

bool IsSeparator(char c, bool commas) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || (commas && c == ',');
}

}  // namespace

// The words are views into `text`, which must outlive the lines. Lines that are left out still
// count, so the numbers match the file.
std::vector<Line> SplitLines(std::string_view text, bool commas) {
  std::vector<Line> lines;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view rest = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    rest = rest.substr(0, rest.find('#'));
    Line line{number, {}};
    size_t i = 0;
    while (i < rest.size()) {
      while (i < rest.size() && IsSeparator(rest[i], commas)) ++i;
      const size_t start = i;
      while (i < rest.size() && !IsSeparator(rest[i], commas)) ++i;
      if (i > start) line.words.push_back(rest.substr(start, i - start));
    }
    if (!line.words.empty()) lines.push_back(line);
  }
  return lines;
}

std::optional<uint64_t> Unsigned(std::string_view word) {
  uint64_t value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  // Comparing `stop` with the end refuses '12x', which from_chars would read as 12. Signs, and
  // numbers too large for 64 bits, are refused as well.
  if (word.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view word) {
  constexpr size_t kLongest = 40;
  if (word.size() > kLongest) return "'" + Printable(word.substr(0, kLongest)) + "...'";
  return "'" + Printable(word) + "'";
}

Failure::Failure(std::string_view file_name) : file_name_(Printable(file_name)) {}

void Failure::At(int line, const std::string& message) {
  if (error_.empty()) error_ = file_name_ + ":" + std::to_string(line) + ": " + message;
}

void Failure::Whole(const std::string& message) {
  if (error_.empty()) error_ = file_name_ + ": " + message;
}

Nanos FromMicros(uint64_t micros) {
  constexpr uint64_t kLongest = 1'000'000'000'000;  // 11.6 days
  return std::chrono::microseconds(std::min(micros, kLongest));
}

void MicrosReader::Mark(Nanos length, int line) {
  if (sending_ && !space_) {
    failure_.At(line, "a pulse after a pulse; pulses and spaces must alternate");
    return;
  }
  if (!sending_) {
    // Before the first transmission idle_ is unset, which tells RestartValue that the idle time is
    // unknown.
    counts_.push_back(RestartValue(idle_));
    sending_ = true;
  } else {
    Append(space_->length, space_->line);
    space_.reset();
  }
  Append(length, line);
}

void MicrosReader::Space(Nanos length, int line) {
  if (!sending_) {
    AddIdle(length);
  } else if (space_) {
    failure_.At(line, "a space after a space; pulses and spaces must alternate");
  } else {
    // Held, not written: if a timeout or the end comes next, this space is no part of the signal.
    space_ = Timed{length, line};
  }
}

void MicrosReader::Timeout(Nanos length) {
  if (sending_) {
    // Starts the gap afresh, dropping the idle time before the signal that just ended. A mark, a
    // space of 10000 us and a timeout of 50000 us leave 60000 us of idle time for the next mark.
    idle_ = Nanos{0};
    if (space_) AddIdle(space_->length);
    space_.reset();
    sending_ = false;
  }
  AddIdle(length);
}

void MicrosReader::AddIdle(Nanos length) {
  constexpr Nanos kMaxIdle = std::chrono::hours(1);  // beyond any restart value's reach
  idle_ = idle_.value_or(Nanos{0}) + std::min(length, kMaxIdle);
}

void MicrosReader::Append(Nanos length, int line) {
  const int64_t count = CountOf(length);
  // Must be checked before the cast below, which keeps only the low 16 bits.
  if (count > kLongestDuration) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(length).count();
    failure_.At(line, std::to_string(micros) + " us comes to more than the " +
                          std::to_string(kLongestDuration) +
                          " counts (2.09 s) that a duration can hold");
    return;
  }
  counts_.push_back(static_cast<uint16_t>(count));
}

// With an even number of durations the last is a space and is dropped: four durations give a
// restart value and three counts. A duration that is too long leaves a partial stream, so the
// caller has to check `failure`.
std::vector<uint16_t> CountsOf(const TimedSignal& signal, Failure& failure) {
  MicrosReader reader(failure);
  bool mark = true;
  for (const TimedDuration& d : signal.durations) {
    if (d.length <= Nanos{0}) {
      failure.At(d.line, "a duration of 0 us; every mark and space lasts a while");
      return {};
    }
    if (mark) {
      reader.Mark(d.length, d.line);
    } else {
      reader.Space(d.length, d.line);
    }
    mark = !mark;
  }
  return reader.Counts();
}
