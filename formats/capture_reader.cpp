#include "formats/capture_reader.h"

#include "formats/format_files.h"

namespace formats {
namespace {

CaptureFormat Detect(std::string_view text, const std::vector<Line>& lines) {
  if (LooksLikeFlipper(lines)) return CaptureFormat::kFlipper;
  if (LooksLikeLirc(lines)) return CaptureFormat::kLirc;
  if (LooksLikeCArray(text)) return CaptureFormat::kCArray;
  if (LooksLikePronto(lines)) return CaptureFormat::kPronto;
  bool signs = false;
  for (const Line& line : lines) {
    if (IsPulseWord(line.words.front())) return CaptureFormat::kPulse;
    for (const std::string_view word : line.words) signs |= word[0] == '+' || word[0] == '-';
  }
  return signs ? CaptureFormat::kSigned : CaptureFormat::kCounts;
}

std::vector<uint16_t> ReadStream(std::string_view text, CaptureFormat format, Failure& failure) {
  // Commas part counts, and a mark from its space in the signed listings.
  const bool commas = format == CaptureFormat::kCounts || format == CaptureFormat::kSigned;
  const std::vector<Line> lines = SplitLines(text, commas);
  switch (format) {
    case CaptureFormat::kCounts:
      return ReadCounts(lines, failure);
    case CaptureFormat::kPulse:
      return ReadPulses(lines, failure);
    default:
      return ReadSigned(lines, failure);
  }
}

std::vector<TimedSignal> ReadNamed(std::string_view text, CaptureFormat format, Failure& failure,
                                   std::vector<std::string>& notes) {
  switch (format) {
    case CaptureFormat::kFlipper:
      return ReadFlipper(SplitLines(text, false), failure, notes);
    case CaptureFormat::kPronto:
      return ReadPronto(SplitLines(text, false), failure);
    case CaptureFormat::kCArray:
      return ReadCArrays(text, failure, notes);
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
std::vector<Signal> Choose(const std::vector<TimedSignal>& signals, std::string_view wanted,
                           Failure& failure) {
  std::vector<Signal> chosen;
  for (const TimedSignal& signal : signals) {
    if (!wanted.empty() && signal.name != wanted) continue;
    chosen.push_back({signal.name, CountsOf(signal, failure)});
    if (failure.Failed()) return {};
    if (chosen.back().counts.empty()) {
      failure.At(signal.line, "signal " + Quoted(signal.name) + " holds no durations");
      return {};
    }
    if (!wanted.empty()) break;
  }
  if (chosen.empty() && !wanted.empty()) {
    failure.Whole("holds no signal named " + Quoted(wanted) +
                  (signals.empty() ? "" : "; it holds " + NamesOf(signals)));
  }
  return chosen;
}

bool HasNames(CaptureFormat format) {
  return format == CaptureFormat::kFlipper || format == CaptureFormat::kCArray ||
         format == CaptureFormat::kLirc;
}

bool IsStream(CaptureFormat format) {
  return format == CaptureFormat::kCounts || format == CaptureFormat::kPulse ||
         format == CaptureFormat::kSigned;
}

}  // namespace

ReadResult ReadCapture(std::string_view text, std::string_view file_name, CaptureFormat format,
                       std::string_view signal) {
  if (format == CaptureFormat::kAuto) format = Detect(text, SplitLines(text, false));
  Failure failure(file_name);
  ReadResult result;
  result.format = format;
  if (!signal.empty() && !HasNames(format)) {
    failure.Whole(
        "--signal picks a signal of a Flipper, LIRC or C array file; this one has no "
        "names");
  } else if (IsStream(format)) {
    std::vector<uint16_t> counts = ReadStream(text, format, failure);
    if (!counts.empty()) result.signals.push_back({"", std::move(counts)});
  } else {
    const std::vector<TimedSignal> signals = ReadNamed(text, format, failure, result.notes);
    if (!failure.Failed()) result.signals = Choose(signals, signal, failure);
  }
  if (!failure.Failed() && result.signals.empty()) failure.Whole("holds no durations");
  if (failure.Failed()) {
    result.signals.clear();
    result.error = failure.Error();
  }
  return result;
}

}  // namespace formats
