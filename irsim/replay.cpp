#include "irsim/replay.h"

#include <charconv>

#include "irsim/byte_stream.h"
#include "irsim/printable.h"

namespace {

struct Line {
  int number;
  std::vector<std::string_view> words;
};

bool IsSeparator(char c, bool commas) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || (commas && c == ',');
}

// The words of every line, comments (from # on) left out.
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
  if (word.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

bool IsPulseWord(std::string_view word) {
  return word == "pulse" || word == "space" || word == "timeout";
}

ReplayFormat Detect(const std::vector<Line>& lines) {
  bool signs = false;
  for (const Line& line : lines) {
    if (IsPulseWord(line.words.front())) return ReplayFormat::kPulse;
    for (const std::string_view word : line.words) signs |= word[0] == '+' || word[0] == '-';
  }
  return signs ? ReplayFormat::kSigned : ReplayFormat::kCounts;
}

// A word of the file as a message shows it: escaped, and cut short when long.
std::string Quoted(std::string_view text) {
  constexpr size_t kLongest = 40;
  if (text.size() > kLongest) return "'" + Printable(text.substr(0, kLongest)) + "...'";
  return "'" + Printable(text) + "'";
}

class Failure {
 public:
  explicit Failure(std::string_view file_name) : file_name_(Printable(file_name)) {}
  void At(int line, const std::string& message) {
    if (error_.empty())
      error_ = file_name_ + ":" + std::to_string(line) + ": " + message;
  }
  void Whole(const std::string& message) {
    if (error_.empty()) error_ = file_name_ + ": " + message;
  }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  std::string file_name_;
  std::string error_;
};

std::vector<uint16_t> ReadCounts(const std::vector<Line>& lines, Failure& failure) {
  std::vector<uint16_t> counts;
  for (const Line& line : lines) {
    for (const std::string_view word : line.words) {
      const std::optional<uint64_t> value = Unsigned(word);
      if (!value) {
        failure.At(line.number, Quoted(word) + " is not a count");
      } else if (*value > 0xFFFF) {
        failure.At(line.number, Quoted(word) + " is more than 65535, the largest count");
      }
      if (failure.Failed()) return {};
      counts.push_back(static_cast<uint16_t>(*value));
    }
  }
  // The data may bring its own restart value; otherwise it gets one.
  if (!counts.empty() && !IsRestartValue(counts.front())) {
    counts.insert(counts.begin(), RestartValue(std::nullopt));
  }
  return counts;
}

// Turns marks, spaces and timeouts in microseconds into transmissions.
class MicrosReader {
 public:
  explicit MicrosReader(Failure& failure) : failure_(failure) {}

  void Mark(uint64_t micros, int line) {
    if (sending_ && !space_) {
      failure_.At(line, "a pulse after a pulse; pulses and spaces must alternate");
      return;
    }
    if (!sending_) {
      counts_.push_back(RestartValue(idle_));
      sending_ = true;
    } else {
      Append(space_->micros, space_->line);
      space_.reset();
    }
    Append(micros, line);
  }

  void Space(uint64_t micros, int line) {
    if (!sending_) {
      AddIdle(micros);
    } else if (space_) {
      failure_.At(line, "a space after a space; pulses and spaces must alternate");
    } else {
      space_ = Timed{micros, line};
    }
  }

  // The receiver timed out: the signal ended with its last pulse.
  void Timeout(uint64_t micros) {
    if (sending_) {
      idle_ = Nanos{0};
      if (space_) AddIdle(space_->micros);
      space_.reset();
      sending_ = false;
    }
    AddIdle(micros);
  }

  std::vector<uint16_t> Counts() const { return counts_; }

 private:
  struct Timed {
    uint64_t micros;
    int line;
  };

  void AddIdle(uint64_t micros) {
    constexpr uint64_t kMaxIdle = 3'600'000'000;  // beyond any restart value's reach
    const Nanos so_far = idle_.value_or(Nanos{0});
    idle_ = so_far + std::chrono::microseconds(std::min(micros, kMaxIdle));
  }

  void Append(uint64_t micros, int line) {
    const int64_t count =
        micros > 1'000'000'000 ? int64_t{1} << 40 : CountOf(std::chrono::microseconds(micros));
    if (count > kLongestDuration) {
      failure_.At(line, std::to_string(micros) + " us comes to more than the " +
                            std::to_string(kLongestDuration) +
                            " counts (2.09 s) that a duration can hold");
      return;
    }
    counts_.push_back(static_cast<uint16_t>(count));
  }

  Failure& failure_;
  std::vector<uint16_t> counts_;
  std::optional<Nanos> idle_;
  std::optional<Timed> space_;
  bool sending_ = false;
};

void ReadPulseLine(const Line& line, MicrosReader& reader, Failure& failure) {
  const std::optional<uint64_t> micros =
      line.words.size() == 2 ? Unsigned(line.words[1]) : std::nullopt;
  const std::string_view word = line.words[0];
  if (!micros || !IsPulseWord(word)) {
    failure.At(line.number, "expected 'pulse N', 'space N' or 'timeout N' in microseconds");
  } else if (word == "pulse") {
    reader.Mark(*micros, line.number);
  } else if (word == "space") {
    reader.Space(*micros, line.number);
  } else {
    reader.Timeout(*micros);
  }
}

void ReadSignedWord(std::string_view word, int line, MicrosReader& reader, Failure& failure) {
  const bool space = word[0] == '-';
  const std::optional<uint64_t> micros = Unsigned(space || word[0] == '+' ? word.substr(1) : word);
  if (!micros) {
    failure.At(line, Quoted(word) + " is not a signed number of microseconds");
  } else if (*micros == 0) {
    failure.At(line, Quoted(word) + " is neither a mark (positive) nor a space (negative)");
  } else if (space) {
    reader.Space(*micros, line);
  } else {
    reader.Mark(*micros, line);
  }
}

std::vector<uint16_t> ReadMicros(const std::vector<Line>& lines, ReplayFormat format,
                                 Failure& failure) {
  MicrosReader reader(failure);
  for (const Line& line : lines) {
    if (format == ReplayFormat::kPulse) {
      ReadPulseLine(line, reader, failure);
    } else {
      for (const std::string_view word : line.words) {
        ReadSignedWord(word, line.number, reader, failure);
        if (failure.Failed()) break;
      }
    }
    if (failure.Failed()) return {};
  }
  return reader.Counts();
}

}  // namespace

std::optional<ReplayFormat> ReplayFormatNamed(std::string_view name) {
  if (name == "auto") return ReplayFormat::kAuto;
  if (name == "counts") return ReplayFormat::kCounts;
  if (name == "pulse") return ReplayFormat::kPulse;
  if (name == "signed") return ReplayFormat::kSigned;
  return std::nullopt;
}

ReplayResult ParseReplay(std::string_view text, std::string_view file_name, ReplayFormat format) {
  if (format == ReplayFormat::kAuto) format = Detect(SplitLines(text, false));
  const std::vector<Line> lines = SplitLines(text, format == ReplayFormat::kCounts);
  Failure failure(file_name);
  ReplayResult result;
  result.counts = format == ReplayFormat::kCounts ? ReadCounts(lines, failure)
                                                  : ReadMicros(lines, format, failure);
  if (!failure.Failed() && result.counts.empty()) failure.Whole("holds no durations");
  if (failure.Failed()) {
    result.counts.clear();
    result.error = failure.Error();
  }
  return result;
}
