/*
 * Turns the text of a capture in any of the formats into counts to send. ReadCaptureInTurn settles
 * the format first and then takes one of two paths: a stream format gives a single signal without
 * a name, while the others pass their signals through a Chooser, which picks by name and converts
 * to counts. One Failure is shared by the readers and the Chooser, and its message becomes the
 * result's error. ReadCapture runs the same path and collects the signals.
 */
#include "formats/capture_reader.h"

#include "formats/format_files.h"

namespace formats {
namespace {

// Whether a word of the line starts with a sign.
bool HasSignedWord(std::string_view line) {
  // A sign counts only at the start of the line or after a separator; one inside a word is passed
  // over and the search goes on behind it.
  for (size_t i = line.find_first_of("+-"); i != std::string_view::npos;
       i = line.find_first_of("+-", i + 1)) {
    if (i == 0 || IsSeparator(line[i - 1], false)) return true;
  }
  return false;
}

// The formats with a structure of their own are tried first, as the line tests below would also
// accept their text. A pulse word at the start of a line settles the matter at once, even after
// signs were seen, whereas signs decide only once all lines are read. Counts are what remains.
CaptureFormat Detect(std::string_view text) {
  if (LooksLikeFlipper(text)) return CaptureFormat::kFlipper;
  if (LooksLikeLirc(text)) return CaptureFormat::kLirc;
  if (LooksLikeCArray(text)) return CaptureFormat::kCArray;
  if (LooksLikePronto(text)) return CaptureFormat::kPronto;
  bool signs = false;
  LineReader lines(text, false, 1);
  while (const Line* line = lines.Next()) {
    // Each line's first word tells mode2's lines.
    if (IsPulseWord(line->words.front())) return CaptureFormat::kPulse;
    signs = signs || HasSignedWord(line->text);
  }
  return signs ? CaptureFormat::kSigned : CaptureFormat::kCounts;
}

std::vector<uint16_t> ReadStream(std::string_view text, CaptureFormat format, Failure& failure) {
  switch (format) {
    case CaptureFormat::kCounts:
      return ReadCounts(text, failure);
    case CaptureFormat::kPulse:
      return ReadPulses(text, failure);
    // Only kSigned gets here, since the caller asks IsStream first.
    default:
      return ReadSigned(text, failure);
  }
}

// Why no signal is named `wanted`; `names` are those the file holds.
std::string NoSignalNamed(std::string_view wanted, const std::string& names,
                          const std::vector<LeftOut>& left_out) {
  // A signal that the file does hold but that was left out gets this more exact reason instead of
  // "holds no signal named".
  for (const LeftOut& signal : left_out) {
    if (signal.name == wanted) {
      return "signal " + Quoted(wanted) + " is a parsed signal of protocol " +
             Quoted(signal.protocol) + ", whose timings cannot be made";
    }
  }
  return "holds no signal named " + Quoted(wanted) + (names.empty() ? "" : "; it holds " + names);
}

// Takes the signals to send as the reader hands them over: the one named
// `wanted`, or all in turn.
class Chooser {
 public:
  // Keeps references to `failure` and `keep` and a view of the name, so all three must outlive the
  // Chooser.
  Chooser(std::string_view wanted, Failure& failure, const TakeCapturedSignal& keep)
      : wanted_(wanted), failure_(failure), keep_(keep) {}

  void Take(TimedSignal&& signal) {
    // The reader may go on handing over signals after an error or after the wanted one, and they
    // are dropped here. Of two signals with the same name, only the first is taken.
    if (failure_.Failed() || found_) return;
    if (!wanted_.empty() && signal.name != wanted_) {
      names_ += (names_.empty() ? "" : ", ") + Quoted(signal.name);
      return;
    }
    // Converted only after the choice, so that a duration that cannot be converted in another
    // signal does not spoil the wanted one.
    std::vector<uint16_t> counts = CountsOf(signal, failure_);
    if (failure_.Failed()) return;
    if (counts.empty()) {
      failure_.At(signal.line, "signal " + Quoted(signal.name) + " holds no durations");
      return;
    }
    keep_({std::move(signal.name), std::move(counts), signal.carrier_hz});
    ++kept_;
    // Stays false when no name is wanted, so that all signals are taken.
    found_ = !wanted_.empty();
  }

  // After the last signal.
  void Finish(const std::vector<LeftOut>& left_out) {
    // Without a wanted name nothing is reported here; ReadCaptureInTurn then says that there are
    // no durations.
    if (kept_ == 0 && !wanted_.empty()) failure_.Whole(NoSignalNamed(wanted_, names_, left_out));
  }

  size_t Kept() const { return kept_; }

 private:
  std::string_view wanted_;
  Failure& failure_;
  const TakeCapturedSignal& keep_;
  std::string names_;  // of the signals passed over
  size_t kept_ = 0;
  bool found_ = false;
};

void ReadNamed(std::string_view text, CaptureFormat format, Failure& failure,
               std::vector<LeftOut>& left_out, std::vector<std::string>& notes, Chooser& chooser) {
  const TakeSignal take = [&](TimedSignal&& signal) { chooser.Take(std::move(signal)); };
  switch (format) {
    case CaptureFormat::kFlipper:
      return ReadFlipper(text, failure, left_out, take);
    case CaptureFormat::kPronto:
      // ReadPronto returns its signals together instead of calling `take`. If it failed, Take
      // drops whatever it returned.
      for (TimedSignal& signal : ReadPronto(text, failure)) take(std::move(signal));
      return;
    case CaptureFormat::kCArray:
      return ReadCArrays(text, failure, notes, take);
    default:
      return ReadLirc(text, failure, take);
  }
}

// Pronto is neither here nor in IsStream: its signals go through the Chooser, but none can be
// asked for by name.
bool HasNames(CaptureFormat format) {
  return format == CaptureFormat::kFlipper || format == CaptureFormat::kCArray ||
         format == CaptureFormat::kLirc;
}

bool IsStream(CaptureFormat format) {
  return format == CaptureFormat::kCounts || format == CaptureFormat::kPulse ||
         format == CaptureFormat::kSigned;
}

}  // namespace

ReadResult ReadCaptureInTurn(std::string_view text, std::string_view file_name,
                             CaptureFormat format, std::string_view signal,
                             const TakeCapturedSignal& take) {
  Failure failure(file_name);
  ReadResult result;
  // Detect never returns kAuto, so from here on the format is a definite one, and the result tells
  // the caller which.
  if (format == CaptureFormat::kAuto) format = Detect(text);
  result.format = format;
  size_t taken = 0;
  if (!signal.empty() && !HasNames(format)) {
    failure.Whole(
        "--signal picks a signal of a Flipper, LIRC or C array file; this one has no "
        "names");
  } else if (IsStream(format)) {
    std::vector<uint16_t> counts = ReadStream(text, format, failure);
    if (!counts.empty() && !failure.Failed()) {
      take({"", std::move(counts), std::nullopt});
      ++taken;
    }
  } else {
    std::vector<LeftOut> left_out;
    Chooser chooser(signal, failure, take);
    ReadNamed(text, format, failure, left_out, result.notes, chooser);
    for (const LeftOut& s : left_out) {
      result.notes.push_back("left out " + Quoted(s.name) + ": irsim cannot encode protocol " +
                             Quoted(s.protocol));
    }
    // Called after the reader is done, when the list of names passed over is complete.
    if (!failure.Failed()) chooser.Finish(left_out);
    taken = chooser.Kept();
  }
  // Checked last and only without an earlier failure, so that a more exact message is not replaced
  // by this one.
  if (!failure.Failed() && taken == 0) failure.Whole("holds no durations");
  result.error = failure.Error();
  return result;
}

ReadResult ReadCapture(std::string_view text, std::string_view file_name, CaptureFormat format,
                       std::string_view signal) {
  std::vector<Signal> signals;
  ReadResult result = ReadCaptureInTurn(text, file_name, format, signal,
                                        [&](Signal&& s) { signals.push_back(std::move(s)); });
  // Signals may have been collected before a later one failed, so they are handed on only when the
  // whole capture was read. The notes stay in either case.
  if (result.error.empty()) result.signals = std::move(signals);
  return result;
}

}  // namespace formats
