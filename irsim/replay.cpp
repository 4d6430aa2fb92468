/*
 * Turns the text of a capture into streams of counts to send. ParseReplay settles the format
 * first, with Detect when it is left open, and then takes one of two paths. Counts, pulse and
 * signed text becomes one unnamed signal through ReadCounts or ReadMicros; the other formats go
 * through ReadNamed to timed signals, which Choose filters and converts. Both paths share one
 * Failure, which keeps the first error and tells the callers whether an empty result is a failed
 * one.
 */
#include "irsim/replay.h"

#include <array>
#include <utility>

#include "irsim/replay_formats.h"
#include "irsim/replay_reader.h"

namespace {

// Searched by name in ReplayFormatNamed and by value in NameOf. ReplayFormatNames spells the same
// names out in a literal, so a new format must be added in both places.
constexpr std::array<std::pair<std::string_view, ReplayFormat>, 8> kFormatNames{{
    {"auto", ReplayFormat::kAuto},
    {"counts", ReplayFormat::kCounts},
    {"pulse", ReplayFormat::kPulse},
    {"signed", ReplayFormat::kSigned},
    {"flipper", ReplayFormat::kFlipper},
    {"pronto", ReplayFormat::kPronto},
    {"c-array", ReplayFormat::kCArray},
    {"lirc", ReplayFormat::kLirc},
}};

bool IsPulseWord(std::string_view word) {
  return word == "pulse" || word == "space" || word == "timeout";
}

// The formats with a layout of their own are tried first; the rest are told apart by their words.
// Text that matches nothing ends as counts. For example '+900 -450' is signed and '900 450' is
// counts.
ReplayFormat Detect(std::string_view text, const std::vector<Line>& lines) {
  if (LooksLikeFlipper(lines)) return ReplayFormat::kFlipper;
  if (LooksLikeLirc(lines)) return ReplayFormat::kLirc;
  if (LooksLikeCArray(text)) return ReplayFormat::kCArray;
  if (LooksLikePronto(lines)) return ReplayFormat::kPronto;
  bool signs = false;
  for (const Line& line : lines) {
    // A pulse word wins over signs seen on earlier lines, because signs are judged only after the
    // loop.
    if (IsPulseWord(line.words.front())) return ReplayFormat::kPulse;
    for (const std::string_view word : line.words) signs |= word[0] == '+' || word[0] == '-';
  }
  return signs ? ReplayFormat::kSigned : ReplayFormat::kCounts;
}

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
      // The range check above must come first: the cast would turn 65536 into 0.
      counts.push_back(static_cast<uint16_t>(*value));
    }
  }
  // The data may bring its own restart value; otherwise it gets one.
  if (!counts.empty() && !IsRestartValue(counts.front())) {
    counts.insert(counts.begin(), RestartValue(std::nullopt));
  }
  return counts;
}

void ReadPulseLine(const Line& line, MicrosReader& reader, Failure& failure) {
  // A missing or extra word gives no value and so ends in the same error as a bad number: 'pulse'
  // and 'pulse 900 450' are both refused.
  const std::optional<uint64_t> micros =
      line.words.size() == 2 ? Unsigned(line.words[1]) : std::nullopt;
  const std::string_view word = line.words[0];
  if (!micros || !IsPulseWord(word)) {
    failure.At(line.number, "expected 'pulse N', 'space N' or 'timeout N' in microseconds");
  } else if (word == "pulse") {
    reader.Mark(FromMicros(*micros), line.number);
  } else if (word == "space") {
    reader.Space(FromMicros(*micros), line.number);
  } else {
    reader.Timeout(FromMicros(*micros));
  }
}

void ReadSignedWord(std::string_view word, int line, MicrosReader& reader, Failure& failure) {
  const bool space = word[0] == '-';
  // Just one sign is taken off, and Unsigned accepts digits alone, so '+-5' and a bare '-' are
  // refused, while '900' and '+900' are the same mark.
  const std::optional<uint64_t> micros = Unsigned(space || word[0] == '+' ? word.substr(1) : word);
  if (!micros) {
    failure.At(line, Quoted(word) + " is not a signed number of microseconds");
  } else if (*micros == 0) {
    failure.At(line, Quoted(word) + " is neither a mark (positive) nor a space (negative)");
  } else if (space) {
    reader.Space(FromMicros(*micros), line);
  } else {
    reader.Mark(FromMicros(*micros), line);
  }
}

std::vector<uint16_t> ReadMicros(const std::vector<Line>& lines, ReplayFormat format,
                                 Failure& failure) {
  // One reader serves the whole text, so marks and spaces must alternate across line ends too. It
  // reports into the same `failure`, which is why the checks below also catch its errors.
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
  // A space still held at the end is left out: '+900 -450' gives a restart value and one count.
  return reader.Counts();
}

std::vector<TimedSignal> ReadNamed(std::string_view text, ReplayFormat format, Failure& failure,
                                   std::vector<std::string>& notes) {
  switch (format) {
    case ReplayFormat::kFlipper:
      return ReadFlipper(SplitLines(text, false), failure, notes);
    case ReplayFormat::kPronto:
      return ReadPronto(SplitLines(text, false), failure);
    case ReplayFormat::kCArray:
      return ReadCArrays(text, failure);
    default:
      return ReadLirc(SplitLines(text, false), failure);
  }
}

std::string NamesOf(const std::vector<TimedSignal>& signals) {
  std::string names;
  for (const TimedSignal& s : signals) names += (names.empty() ? "" : ", ") + Quoted(s.name);
  return names;
}

// The signals to send: the one named `wanted`, or all in turn.
std::vector<ReplaySignal> Choose(const std::vector<TimedSignal>& signals, std::string_view wanted,
                                 Failure& failure) {
  std::vector<ReplaySignal> chosen;
  for (const TimedSignal& signal : signals) {
    // Signals passed over are not converted, so a bad duration in one of them does not stop the
    // wanted one.
    if (!wanted.empty() && signal.name != wanted) continue;
    chosen.push_back({signal.name, CountsOf(signal, failure)});
    if (failure.Failed()) return {};
    if (chosen.back().counts.empty()) {
      failure.At(signal.line, "signal " + Quoted(signal.name) + " holds no durations");
      return {};
    }
    // Of several signals with the same name the first is taken.
    if (!wanted.empty()) break;
  }
  if (chosen.empty() && !wanted.empty()) {
    failure.Whole("holds no signal named " + Quoted(wanted) +
                  (signals.empty() ? "" : "; it holds " + NamesOf(signals)));
  }
  return chosen;
}

}  // namespace

std::optional<ReplayFormat> ReplayFormatNamed(std::string_view name) {
  for (const auto& [format_name, format] : kFormatNames) {
    if (format_name == name) return format;
  }
  return std::nullopt;
}

std::string_view NameOf(ReplayFormat format) {
  for (const auto& [format_name, named] : kFormatNames) {
    if (named == format) return format_name;
  }
  return {};
}

std::string_view ReplayFormatNames() {
  return "auto, counts, pulse, signed, flipper, pronto, c-array or lirc";
}

ReplayResult ParseReplay(std::string_view text, std::string_view file_name, ReplayFormat format,
                         std::string_view signal) {
  if (format == ReplayFormat::kAuto) format = Detect(text, SplitLines(text, false));
  Failure failure(file_name);
  ReplayResult result;
  result.format = format;
  // Pronto goes through ReadNamed as well, but its one signal has an empty name, so there is
  // nothing to pick.
  const bool named = format == ReplayFormat::kFlipper || format == ReplayFormat::kCArray ||
                     format == ReplayFormat::kLirc;
  if (!signal.empty() && !named) {
    failure.Whole(
        "--signal picks a signal of a Flipper, LIRC or C array file; this one has no "
        "names");
  } else if (format == ReplayFormat::kCounts || format == ReplayFormat::kPulse ||
             format == ReplayFormat::kSigned) {
    // Split anew, because only counts may be separated by commas: '100,200' is two words here but
    // one word in Detect.
    const std::vector<Line> lines = SplitLines(text, format == ReplayFormat::kCounts);
    std::vector<uint16_t> counts = format == ReplayFormat::kCounts
                                       ? ReadCounts(lines, failure)
                                       : ReadMicros(lines, format, failure);
    if (!counts.empty()) result.signals.push_back({"", std::move(counts)});
  } else {
    const std::vector<TimedSignal> signals = ReadNamed(text, format, failure, result.notes);
    if (!failure.Failed()) result.signals = Choose(signals, signal, failure);
  }
  // Catches text without data, such as comments alone, which ReadCounts and ReadMicros pass
  // without an error.
  if (!failure.Failed() && result.signals.empty()) failure.Whole("holds no durations");
  if (failure.Failed()) {
    result.signals.clear();
    result.error = failure.Error();
  }
  return result;
}
