#include <cstdio>

#include "irinfo/arduino_value.h"
#include "irinfo/reports.h"

namespace {

// A JSON string; bytes outside printable ASCII as \u00XX, so that the text
// stays valid whatever the file name holds.
std::string Json(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Fields(const remotes::Recognition& r) {
  std::string json = "{";
  for (const remotes::Field& f : r.fields) {
    json += (json.size() > 1 ? ", " : "") + Json(f.name) + ": " +
            (f.hex.empty() ? std::to_string(f.value) : Json(f.hex));
  }
  return json + "}";
}

std::string Transmission(const TransmissionInfo& t) {
  std::string durations;
  for (const double us : t.micros) durations += (durations.empty() ? "" : ", ") + Number(us);
  std::string json = "{\"signal\": " + std::to_string(t.signal);
  json += ", \"restart_value\": " + (t.restart ? std::to_string(*t.restart) : "null");
  json += ", \"idle_us\": " + (t.restart ? Number(IdleMicros(*t.restart)) : "null");
  json += ", \"protocol\": " + Json(t.recognition.protocol);
  json += ", \"fields\": " + Fields(t.recognition);
  json += ", \"reason\": " + (t.recognition.reason.empty() ? "null" : Json(t.recognition.reason));
  // IRremote's Raw-Data, the first bit received lowest.
  const std::optional<uint32_t> raw = IrremoteRawData(t.recognition);
  json += ", \"irremote_raw_data\": " + (raw ? Json(Hex32(*raw)) : "null");
  json +=
      ", \"gap_after_us\": " + (t.gap_after ? Number(MicrosecondsOfCount(*t.gap_after)) : "null");
  json += ", \"mark_skew_us\": " + (t.mark_skew ? Number(*t.mark_skew) : "null");
  json += ", \"space_skew_us\": " + (t.space_skew ? Number(*t.space_skew) : "null");
  json += ", \"durations_us\": [" + durations + "]}";
  return json;
}

std::string Token(const TokenInfo& token) {
  std::string roles;
  for (const std::string& role : token.roles) roles += (roles.empty() ? "" : ", ") + Json(role);
  return "{\"index\": " + std::to_string(token.index) +
         ", \"count\": " + std::to_string(token.count) +
         ", \"time_us\": " + Number(MicrosecondsOfCount(token.count)) +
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

std::string JsonReport(const Report& report) {
  std::string json = "{\"file\": " + Json(report.file) + ", \"source\": " + Json(report.source) +
                     ", \"tolerance\": " + std::to_string(report.tolerance) +
                     ",\n \"transmissions\": [";
  for (size_t i = 0; i < report.transmissions.size(); ++i) {
    json += std::string(i ? ",\n  " : "\n  ") + Transmission(report.transmissions[i]);
  }
  json += "],\n \"signals\": [";
  for (size_t i = 0; i < report.signals.size(); ++i) {
    json += std::string(i ? ",\n  " : "\n  ") + Signal(report.signals[i]);
  }
  return json + "]}\n";
}
