#include <cstdio>

#include "irinfo/arduino_value.h"
#include "irinfo/reports.h"

namespace {

// The length of the UTF-8 sequence that starts text[at], or 0 when none
// does: a lead byte, its continuation bytes, no overlong form, no
// surrogate, nothing beyond U+10FFFF.
size_t Utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

std::string Escaped(unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
  return escaped;
}

// A JSON string. Valid UTF-8 stays as it is and only what JSON requires is
// escaped (the quote, the backslash, control characters); a byte that is not
// part of valid UTF-8 is taken as the Latin-1 character of its value
// (\u0080 to \u00FF), so that any name gives valid JSON.
std::string Json(const std::string& text) {
  std::string json = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += text[i++];
    } else if (byte < 0x20) {
      json += Escaped(byte);
      ++i;
    } else if (byte < 0x80) {
      json += text[i++];
    } else if (const size_t length = Utf8Length(text, i)) {
      json.append(text, i, length);
      i += length;
    } else {
      json += Escaped(byte);
      ++i;
    }
  }
  return json + "\"";
}

std::string Number(double value) { return FixedText(value, 1); }

std::string Fields(const remotes::Recognition& r) {
  std::string json = "{";
  for (const remotes::Field& f : r.fields) {
    json += (json.size() > 1 ? ", " : "") + Json(f.name) + ": " +
            (f.hex.empty() ? std::to_string(f.value) : Json(f.hex));
  }
  return json + "}";
}

// All but the durations, which follow.
std::string TransmissionHead(const TransmissionInfo& t) {
  std::string json = "{\"signal\": " + std::to_string(t.signal);
  json += ", \"restart_value\": " + (t.restart ? std::to_string(*t.restart) : "null");
  json += ", \"idle_us\": " + (t.restart ? Number(protocol::IdleMicros(*t.restart)) : "null");
  json += ", \"protocol\": " + Json(t.recognition.protocol);
  json += ", \"fields\": " + Fields(t.recognition);
  json += ", \"reason\": " + (t.recognition.reason.empty() ? "null" : Json(t.recognition.reason));
  // IRremote's Raw-Data, the first bit received lowest.
  const std::optional<uint32_t> raw = IrremoteRawData(t.recognition);
  json += ", \"irremote_raw_data\": " + (raw ? Json(Hex32(*raw)) : "null");
  json += ", \"gap_after_us\": " +
          (t.gap_after ? Number(protocol::MicrosecondsOfCount(*t.gap_after)) : "null");
  json += ", \"mark_skew_us\": " + (t.mark_skew ? Number(*t.mark_skew) : "null");
  json += ", \"space_skew_us\": " + (t.space_skew ? Number(*t.space_skew) : "null");
  return json + ", \"durations_us\": [";
}

std::string Token(const TokenInfo& token) {
  std::string roles;
  for (const std::string& role : token.roles) roles += (roles.empty() ? "" : ", ") + Json(role);
  return "{\"index\": " + std::to_string(token.index) +
         ", \"count\": " + std::to_string(token.count) +
         ", \"time_us\": " + Number(protocol::MicrosecondsOfCount(token.count)) +
         ", \"irdump_shows\": " + Json(IrdumpTimeText(token.count)) +
         ", \"extra\": " + (token.extra ? "true" : "false") + ", \"roles\": [" + roles + "]}";
}

// A signal with its own token table; its transmissions name it by its index.
std::string Signal(const SignalInfo& signal) {
  std::string json = "{\"name\": " + (signal.name.empty() ? "null" : Json(signal.name));
  json += ", \"beyond_table\": " + std::to_string(signal.beyond_table) + ", \"tokens\": [";
  for (size_t i = 0; i < signal.tokens.size(); ++i) {
    json += std::string(i ? ",\n   " : "\n   ") + Token(signal.tokens[i]);
  }
  return json + "]}";
}

}  // namespace

namespace {

constexpr size_t kPieceBytes = 4096;

// The report written as the walk goes; the signals with their token tables
// follow all transmissions.
class JsonSink : public ReportSink {
 public:
  JsonSink(const Capture& capture, const std::string& file, Output& out)
      : capture_(capture), file_(file), out_(out) {}

  void Begin(const std::vector<size_t>&) override {
    const std::string carrier = capture_.carrier_hz ? std::to_string(*capture_.carrier_hz) : "null";
    out_.Add("{\"file\": " + Json(file_) + ", \"source\": " + Json(capture_.source) +
             ", \"tolerance\": " + std::to_string(capture_.tolerance) +
             ", \"carrier_hz\": " + carrier + ",\n \"transmissions\": [");
  }

  void AddTransmission(const TransmissionInfo& t, size_t index) override {
    out_.Add(std::string(index ? ",\n  " : "\n  ") + TransmissionHead(t));
    // In pieces, so that a long transmission needs no text of its own.
    std::string durations;
    for (size_t i = 0; i < t.micros.size(); ++i) {
      if (i) durations += ", ";
      const int64_t tenths = TenthMicrosOf(t.counts[i]);
      durations += std::to_string(tenths / 10);
      durations += '.';
      durations += static_cast<char>('0' + tenths % 10);
      if (durations.size() >= kPieceBytes) {
        out_.Add(durations);
        durations.clear();
      }
    }
    out_.Add(durations + "]}");
  }

  void EndSignal(const SignalInfo& signal, size_t) override {
    signals_.Add(std::string(signal_count_++ ? ",\n  " : "\n  ") + Signal(signal));
  }

  void End(size_t) override {
    out_.Add("],\n \"signals\": [");
    signals_.CopyTo(out_);
    out_.Add("]}\n");
  }

 private:
  const Capture& capture_;
  const std::string& file_;
  Output& out_;
  SpillOutput signals_;
  size_t signal_count_ = 0;
};

}  // namespace

void WriteJsonReport(const Capture& capture, const std::string& file, Output& out) {
  JsonSink sink(capture, file, out);
  WalkCapture(capture, sink);
}
