#include <cstdio>

#include "formats/printable.h"
#include "irinfo/reports.h"

namespace {

constexpr size_t kDurationsPerLine = 12;
constexpr uint8_t kLongestIdleUnits = 240;

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Hex(uint64_t value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

std::string FieldsText(const remotes::Recognition& r) {
  if (r.protocol == "unknown") return "unknown: " + r.reason;
  std::string text = r.protocol;
  for (const remotes::Field& f : r.fields) {
    text += (&f == &r.fields.front() ? ": " : ", ") + f.name + " ";
    if (!f.hex.empty()) {
      text += f.hex;
    } else if (f.hex_digits > 0) {
      text += Hex(f.value, f.hex_digits);
    } else {
      text += std::to_string(f.value);
    }
  }
  return text;
}

std::string SourceText(const Report& report) {
  const std::string tolerance = "tolerance " + std::to_string(report.tolerance);
  if (report.source == "irdump" || report.source == "irdump-fixtol") {
    return "the table file of " + report.source + " (" + tolerance + ")";
  }
  return "a " + report.source + " file (tokens as irdump makes them with " + tolerance + ")";
}

std::string Heading(size_t number, const TransmissionInfo& t) {
  std::string text = "Transmission " + std::to_string(number) + ": ";
  if (t.restart) {
    const uint8_t units = *t.restart & 0xFF;
    text += "restart value " + Hex(*t.restart, 4) + " (idle " + TimeText(IdleMicros(*t.restart)) +
            (units >= kLongestIdleUnits ? " or more" : "") + "), ";
  }
  double length = 0;
  for (const double us : t.micros) length += us;
  text += std::to_string(t.counts.size()) + " durations, " + TimeText(length);
  if (t.gap_after) text += ", then a gap of " + TimeText(MicrosecondsOfCount(*t.gap_after));
  return text;
}

std::string SkewLine(const TransmissionInfo& t) {
  if (!t.mark_skew) return {};
  std::string text = "  against the nominal lengths: marks " + Format("%+.0f us", *t.mark_skew);
  if (t.space_skew) text += ", spaces " + Format("%+.0f us", *t.space_skew);
  return text + "\n";
}

std::string DurationLines(const TransmissionInfo& t) {
  std::string text;
  for (size_t i = 0; i < t.micros.size(); ++i) {
    text += i % kDurationsPerLine == 0 ? "  " : " ";
    text += Format(i % 2 == 0 ? "+%.0f" : "-%.0f", t.micros[i]);
    if (i % kDurationsPerLine == kDurationsPerLine - 1 || i + 1 == t.micros.size()) text += "\n";
  }
  return text;
}

std::string TokenLines(const Report& report) {
  std::string text = "Tokens of irdump's table:\n  token  count  time        role\n";
  for (const TokenInfo& token : report.tokens) {
    char row[64];
    std::snprintf(row, sizeof row, "  %5d  %5u  %-10s  ", token.index,
                  static_cast<unsigned>(token.count),
                  TimeText(MicrosecondsOfCount(token.count)).c_str());
    std::string roles;
    for (const std::string& role : token.roles) roles += (roles.empty() ? "" : ", ") + role;
    if (roles.empty()) roles = "(only in unrecognised transmissions)";
    text += row + roles + (token.extra ? " (the entry past the last token)" : "") + "\n";
  }
  return text;
}

}  // namespace

std::string TimeText(double micros) {
  if (micros < 1000.0) return Format("%.1f us", micros);
  return Format("%.1f ms", micros / 1000.0);
}

std::string TextReport(const Report& report) {
  std::string text = formats::Printable(report.file) + ": " + SourceText(report) + ", " +
                     std::to_string(report.transmissions.size()) + " transmission" +
                     (report.transmissions.size() == 1 ? "" : "s") + "\n";
  if (report.beyond_table > 0) {
    text += "(" + std::to_string(report.beyond_table) +
            " durations past irdump's 10001 table entries are left out of the token table)\n";
  }
  for (size_t i = 0; i < report.transmissions.size(); ++i) {
    const TransmissionInfo& t = report.transmissions[i];
    text += "\n" + Heading(i + 1, t) + "\n  " + FieldsText(t.recognition) + "\n" + SkewLine(t) +
            DurationLines(t);
  }
  return text + "\n" + TokenLines(report);
}
