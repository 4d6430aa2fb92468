#include "formats/capture_reader.h"

#include "formats/format_files.h"

namespace formats {
namespace {

CaptureFormat Detect(std::string_view text) {
  if (LooksLikeFlipper(text)) return CaptureFormat::kFlipper;
  if (LooksLikeLirc(text)) return CaptureFormat::kLirc;
  if (LooksLikeCArray(text)) return CaptureFormat::kCArray;
  if (LooksLikePronto(text)) return CaptureFormat::kPronto;
  bool signs = false;
  LineReader lines(text, false);
  while (const Line* line = lines.Next()) {
    if (IsPulseWord(line->words.front())) return CaptureFormat::kPulse;
    for (const std::string_view word : line->words) signs |= word[0] == '+' || word[0] == '-';
  }
  return signs ? CaptureFormat::kSigned : CaptureFormat::kCounts;
}

std::vector<uint16_t> ReadStream(std::string_view text, CaptureFormat format, Failure& failure) {
  switch (format) {
    case CaptureFormat::kCounts:
      return ReadCounts(text, failure);
    case CaptureFormat::kPulse:
      return ReadPulses(text, failure);
    default:
      return ReadSigned(text, failure);
  }
}

std::vector<TimedSignal> ReadNamed(std::string_view text, CaptureFormat format, Failure& failure,
                                   std::vector<LeftOut>& left_out,
                                   std::vector<std::string>& notes) {
  switch (format) {
    case CaptureFormat::kFlipper:
      return ReadFlipper(text, failure, left_out);
    case CaptureFormat::kPronto:
      return ReadPronto(text, failure);
    case CaptureFormat::kCArray:
      return ReadCArrays(text, failure, notes);
    default:
      return ReadLirc(text, failure);
  }
}

std::string NamesOf(const std::vector<TimedSignal>& signals) {
  std::string names;
  for (const TimedSignal& s : signals) names += (names.empty() ? "" : ", ") + Quoted(s.name);
  return names;
}

// Why no signal is named `wanted`.
std::string NoSignalNamed(std::string_view wanted, const std::vector<TimedSignal>& signals,
                          const std::vector<LeftOut>& left_out) {
  for (const LeftOut& signal : left_out) {
    if (signal.name == wanted) {
      return "signal " + Quoted(wanted) + " is a parsed signal of protocol " +
             Quoted(signal.protocol) + ", whose timings cannot be made";
    }
  }
  return "holds no signal named " + Quoted(wanted) +
         (signals.empty() ? "" : "; it holds " + NamesOf(signals));
}

// The signals to send: the one named `wanted`, or all in turn.
std::vector<Signal> Choose(const std::vector<TimedSignal>& signals, std::string_view wanted,
                           const std::vector<LeftOut>& left_out, Failure& failure) {
  std::vector<Signal> chosen;
  for (const TimedSignal& signal : signals) {
    if (!wanted.empty() && signal.name != wanted) continue;
    chosen.push_back({signal.name, CountsOf(signal, failure), signal.carrier_hz});
    if (failure.Failed()) return {};
    if (chosen.back().counts.empty()) {
      failure.At(signal.line, "signal " + Quoted(signal.name) + " holds no durations");
      return {};
    }
    if (!wanted.empty()) break;
  }
  if (chosen.empty() && !wanted.empty()) failure.Whole(NoSignalNamed(wanted, signals, left_out));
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
  Failure failure(file_name);
  ReadResult result;
  if (format == CaptureFormat::kAuto) format = Detect(text);
  result.format = format;
  if (!signal.empty() && !HasNames(format)) {
    failure.Whole(
        "--signal picks a signal of a Flipper, LIRC or C array file; this one has no "
        "names");
  } else if (IsStream(format)) {
    std::vector<uint16_t> counts = ReadStream(text, format, failure);
    if (!counts.empty()) result.signals.push_back({"", std::move(counts), std::nullopt});
  } else {
    std::vector<LeftOut> left_out;
    const std::vector<TimedSignal> signals =
        ReadNamed(text, format, failure, left_out, result.notes);
    for (const LeftOut& s : left_out) {
      result.notes.push_back("left out " + Quoted(s.name) + ": irsim cannot encode protocol " +
                             Quoted(s.protocol));
    }
    if (!failure.Failed()) result.signals = Choose(signals, signal, left_out, failure);
  }
  if (!failure.Failed() && result.signals.empty()) failure.Whole("holds no durations");
  if (failure.Failed()) {
    result.signals.clear();
    result.error = failure.Error();
  }
  return result;
}

}  // namespace formats
