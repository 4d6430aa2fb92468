#include <charconv>
#include <cmath>
#include <cstdio>

#include "formats/printable.h"
#include "irinfo/arduino_value.h"
#include "irinfo/reports.h"
#include "remotes/recognition_text.h"
#include "screen/print/print_forms.h"

namespace {

constexpr size_t kDurationsPerLine = 12;
constexpr uint8_t kLongestIdleUnits = 240;
// irdump's token table shows a time in this print template, which keeps one
// decimal and drops the rest, below 1000 us in uS and above 999 us in mS.
constexpr char kIrdumpTimeField[] = "#####.#";
constexpr double kIrdumpMicrosecondLimit = 1000.0;
// A transmission's text goes out in pieces of about this size, so that a
// long one needs no text of its own.
constexpr size_t kPieceBytes = 4096;

// The lengths against the nominal ones, in whole microseconds and signed.
std::string SignedWholeText(double value) {
  std::string text = FixedText(value, 0);
  return text.front() == '-' ? text : "+" + text;
}

std::string Plural(size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

std::string CodingText(const remotes::Recognition& r) { return remotes::RecognitionText(r); }

std::string IrdumpTimeText(uint16_t count) {
  const double micros = protocol::MicrosecondsOfCount(count);
  const bool below_limit = micros < kIrdumpMicrosecondLimit;
  std::string text = print::FieldText(kIrdumpTimeField, below_limit ? micros : micros / 1000.0);
  text.erase(0, text.find_first_not_of(' '));
  return text + (below_limit ? " uS" : " mS");
}

namespace {

std::string SourceText(const Capture& capture) {
  const std::string tolerance = "tolerance " + std::to_string(capture.tolerance);
  if (capture.source == "irdump" || capture.source == "irdump-fixtol") {
    return "the table file of " + capture.source + " (" + tolerance + ")";
  }
  return "a " + capture.source + " file (tokens as irdump makes them with " + tolerance + ")";
}

std::string CarrierText(const Capture& capture) {
  if (!capture.carrier_hz) return {};
  return "carrier " + FixedText(*capture.carrier_hz / 1000.0, 1) + " kHz, ";
}

// Appends `value` in decimal.
void AddNumber(std::string& text, uint64_t value) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AddHeading(size_t number, const TransmissionInfo& t, std::string& text) {
  text += "Transmission ";
  AddNumber(text, number);
  text += ": ";
  if (t.restart) {
    const uint8_t units = *t.restart & 0xFF;
    text += "restart value ";
    text += remotes::HexText(*t.restart, 4);
    text += " (idle ";
    text += TimeText(protocol::IdleMicros(*t.restart));
    text += units >= kLongestIdleUnits ? " or more), " : "), ";
  }
  double length = 0;
  for (const double us : t.micros) length += us;
  AddNumber(text, t.counts.size());
  text += " durations, ";
  text += TimeText(length);
  if (t.gap_after) {
    text += ", then a gap of ";
    text += TimeText(protocol::MicrosecondsOfCount(*t.gap_after));
  }
}

// The value as the Arduino library prints it, with its bit order.
void AddArduinoLine(const TransmissionInfo& t, std::string& text) {
  const std::optional<uint32_t> raw = IrremoteRawData(t.recognition);
  if (!raw) return;
  text += "  Arduino IRremote: Raw-Data=";
  text += Hex32(*raw);
  text += " (32 bits, the first received lowest; before IRremote 3.0: ";
  text += Hex32(ReversedBits(*raw));
  text += ", the first received highest)\n";
}

void AddSkewLine(const TransmissionInfo& t, std::string& text) {
  if (!t.mark_skew) return;
  text += "  against the nominal lengths: marks ";
  text += SignedWholeText(*t.mark_skew);
  text += " us";
  if (t.space_skew) {
    text += ", spaces ";
    text += SignedWholeText(*t.space_skew);
    text += " us";
  }
  text += '\n';
}

// After `text`, which goes out in pieces on the way.
void AddDurationLines(const TransmissionInfo& t, std::string& text, Output& out) {
  // A line's durations, at most 7 digits each with the sign and a blank.
  char line[kDurationsPerLine * 9 + 2];
  char* at = line;
  for (size_t i = 0; i < t.counts.size(); ++i) {
    if (i % kDurationsPerLine == 0) *at++ = ' ';
    *at++ = ' ';
    *at++ = i % 2 == 0 ? '+' : '-';
    at = std::to_chars(at, line + sizeof line, WholeMicrosOf(t.counts[i])).ptr;
    if (i % kDurationsPerLine == kDurationsPerLine - 1 || i + 1 == t.counts.size()) {
      text.append(line, at);
      text += '\n';
      at = line;
      if (text.size() >= kPieceBytes) {
        out.Add(text);
        text.clear();
      }
    }
  }
  out.Add(text);
  text.clear();
}

// The table as irdump shows it, its times too: irdump cuts them to one
// decimal where the transmissions above are rounded.
std::string TokenLines(const SignalInfo& signal) {
  std::string text = "Tokens of irdump's table";
  if (!signal.name.empty()) text += " for " + formats::Printable(signal.name);
  text += ":\n  token  count  irdump shows  role\n";
  for (const TokenInfo& token : signal.tokens) {
    char row[64];
    std::snprintf(row, sizeof row, "  %5d  %5u  %-12s  ", token.index,
                  static_cast<unsigned>(token.count), IrdumpTimeText(token.count).c_str());
    std::string roles;
    for (const std::string& role : token.roles) roles += (roles.empty() ? "" : ", ") + role;
    if (roles.empty()) roles = "(only in unrecognised transmissions)";
    text += row + roles + (token.extra ? " (the entry past the last token)" : "") + "\n";
  }
  return text;
}

std::string BeyondTableLine(size_t beyond_table) {
  if (beyond_table == 0) return {};
  return "(" + std::to_string(beyond_table) +
         " durations past irdump's 10001 table entries are left out of the token table)\n";
}

// `first` and `end` count the transmissions from 0, the heading from 1.
std::string SignalHeading(const SignalInfo& signal, size_t first, size_t end) {
  std::string text = "\nSignal " + formats::Printable(signal.name) + ": ";
  if (end == first) return text + "no transmission\n";
  if (end == first + 1) return text + "transmission " + std::to_string(end) + "\n";
  return text + "transmissions " + std::to_string(first + 1) + " to " + std::to_string(end) + "\n";
}

// `text` is empty and stays so; only its room is used again.
void AddTransmissionText(size_t number, const TransmissionInfo& t, std::string& text, Output& out) {
  text += '\n';
  AddHeading(number, t, text);
  text += "\n  ";
  text += CodingText(t.recognition);
  text += '\n';
  AddArduinoLine(t, text);
  AddSkewLine(t, text);
  AddDurationLines(t, text, out);
}

// Named signals each get a heading and a token table of their own.
bool SignalsNamed(const Capture& capture) {
  return !capture.signals.empty() && !capture.signals.front().name.empty();
}

// The report written as the walk goes: the transmissions come signal by
// signal; without names, the token tables follow them all.
class TextSink : public ReportSink {
 public:
  TextSink(const Capture& capture, const std::string& file, Output& out)
      : capture_(capture), file_(file), named_(SignalsNamed(capture)), out_(out) {}

  void Begin(const std::vector<size_t>& beyond_table) override { beyond_table_ = beyond_table; }

  void BeginSignal(const SignalInfo&, size_t first) override { first_ = first; }

  // A signal's heading says how many transmissions follow, so they wait for
  // it; so does the whole report for its first line.
  void AddTransmission(const TransmissionInfo& t, size_t index) override {
    AddTransmissionText(index + 1, t, text_, named_ ? signal_ : body_);
  }

  void EndSignal(const SignalInfo& signal, size_t end) override {
    if (named_) {
      body_.Add(SignalHeading(signal, first_, end) + BeyondTableLine(signal.beyond_table));
      signal_.CopyTo(body_);
      signal_.Clear();
      body_.Add("\n" + TokenLines(signal));
    } else {
      tables_ += "\n" + TokenLines(signal);
    }
  }

  void End(size_t transmissions) override {
    std::string text =
        formats::Printable(file_) + ": " + SourceText(capture_) + ", " + CarrierText(capture_);
    if (named_) text += Plural(capture_.signals.size(), "signal") + ", ";
    text += Plural(transmissions, "transmission") + "\n";
    if (!named_) {
      for (const size_t beyond : beyond_table_) text += BeyondTableLine(beyond);
    }
    out_.Add(text);
    body_.CopyTo(out_);
    out_.Add(tables_);
  }

 private:
  const Capture& capture_;
  const std::string& file_;
  bool named_;
  Output& out_;
  std::vector<size_t> beyond_table_;
  size_t first_ = 0;
  SpillOutput body_;
  SpillOutput signal_;
  std::string tables_;
  std::string text_;  // a transmission's, before it goes out
};

}  // namespace

std::string TimeText(double micros) {
  if (micros < 1000.0) return FixedText(micros, 1) + " us";
  return FixedText(micros / 1000.0, 1) + " ms";
}

std::string FixedText(double value, int decimals) {
  // The report's numbers are small and mostly far from a tie: scaled to
  // whole units, they round the same whichever way their product was
  // rounded, and are written from that whole number.
  constexpr double kScales[] = {1, 10, 100};
  constexpr double kFastest = 2147483648.0;   // 2^31: the product is off by 2^-15 at most
  constexpr double kTieMargin = 1.0 / 16384;  // 2^-14, beyond the product's error
  if (decimals >= 0 && decimals < 3 && std::abs(value) < kFastest) {
    const double scaled = value * kScales[decimals];
    const double nearest = std::round(scaled);
    if (std::abs(std::abs(scaled - nearest) - 0.5) > kTieMargin) {
      const auto whole = static_cast<uint64_t>(std::abs(nearest));
      const auto unit = static_cast<uint64_t>(kScales[decimals]);
      std::string text = std::signbit(value) ? "-" : "";
      text += std::to_string(whole / unit);
      if (decimals > 0) {
        const std::string fraction = std::to_string(whole % unit + unit);  // its leading 1 pads
        text += '.';
        text += fraction.substr(1);
      }
      return text;
    }
  }
  // Room for the digits of the largest double.
  char text[400];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, written.ptr);
}

void WriteTextReport(const Capture& capture, const std::string& file, Output& out) {
  TextSink sink(capture, file, out);
  WalkCapture(capture, sink);
}
