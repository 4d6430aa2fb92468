#include "irinfo/exports.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, ExportFormat>, 5> kNames{{
    {"signed", ExportFormat::kSigned},
    {"pulse", ExportFormat::kPulse},
    {"flipper", ExportFormat::kFlipper},
    {"pronto", ExportFormat::kPronto},
    {"c-array", ExportFormat::kCArray},
}};

constexpr int64_t kLongestPauseUs = 2'000'000;
// Pronto's frequency word for 38 kHz, and the carrier period it stands for.
constexpr unsigned kProntoFrequencyWord = 0x006D;
constexpr double kProntoPeriodUs = kProntoFrequencyWord * 0.241246;

int64_t WholeMicros(double micros) { return std::llround(micros); }

// The pause before transmission i: the gap that ended the one before, else
// the idle time of its own restart value; none before the first unless it
// has a restart value.
std::optional<int64_t> PauseBefore(const Report& report, size_t i) {
  const TransmissionInfo& t = report.transmissions[i];
  std::optional<int64_t> pause;
  if (i > 0 && report.transmissions[i - 1].gap_after) {
    pause = WholeMicros(*report.transmissions[i - 1].gap_after);
  } else if (t.restart) {
    pause = WholeMicros(IdleMicros(*t.restart));
  }
  if (pause) pause = std::clamp<int64_t>(*pause, 1, kLongestPauseUs);
  return pause;
}

std::string Signed(const Report& report) {
  std::string text;
  for (size_t i = 0; i < report.transmissions.size(); ++i) {
    const std::optional<int64_t> pause = PauseBefore(report, i);
    if (pause) text += "-" + std::to_string(*pause) + "\n";
    const std::vector<double>& micros = report.transmissions[i].micros;
    for (size_t k = 0; k < micros.size(); ++k) {
      text +=
          (k ? " " : "") + std::string(k % 2 ? "-" : "+") + std::to_string(WholeMicros(micros[k]));
    }
    text += "\n";
  }
  return text;
}

std::string Pulse(const Report& report) {
  std::string text;
  for (size_t i = 0; i < report.transmissions.size(); ++i) {
    const TransmissionInfo& t = report.transmissions[i];
    if (const std::optional<int64_t> pause = PauseBefore(report, i)) {
      text += std::string(t.restart ? "timeout " : "space ") + std::to_string(*pause) + "\n";
    }
    for (size_t k = 0; k < t.micros.size(); ++k) {
      text += std::string(k % 2 ? "space " : "pulse ") + std::to_string(WholeMicros(t.micros[k])) +
              "\n";
    }
  }
  return text;
}

std::string Flipper(const Report& report) {
  std::string text = "Filetype: IR signals file\nVersion: 1\n";
  for (size_t i = 0; i < report.transmissions.size(); ++i) {
    text += "# \nname: capture_" + std::to_string(i + 1) +
            "\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\ndata:";
    for (const double us : report.transmissions[i].micros)
      text += " " + std::to_string(WholeMicros(us));
    text += "\n";
  }
  return text;
}

std::string ProntoWord(double micros) {
  const long periods = std::clamp(std::lround(micros / kProntoPeriodUs), 1L, 0xFFFFL);
  char word[8];
  std::snprintf(word, sizeof word, " %04lX", periods);
  return word;
}

// One learned code of the whole capture, all in its once part.
std::string Pronto(const Report& report) {
  std::string pairs;
  size_t words = 0;
  for (size_t i = 0; i < report.transmissions.size(); ++i) {
    const std::optional<int64_t> pause = PauseBefore(report, i);
    if (i > 0) {
      pairs += ProntoWord(static_cast<double>(pause.value_or(kLongestPauseUs)));
      ++words;
    }
    for (const double us : report.transmissions[i].micros) {
      pairs += ProntoWord(us);
      ++words;
    }
  }
  // The lead-out after the last mark.
  if (words % 2 == 1) {
    const std::optional<double> gap = report.transmissions.back().gap_after;
    pairs += ProntoWord(gap.value_or(100'000.0));
    ++words;
  }
  char head[32];
  std::snprintf(head, sizeof head, "0000 %04X %04zX 0000", kProntoFrequencyWord, words / 2);
  return head + pairs + "\n";
}

std::string CArrays(const Report& report) {
  std::string text;
  for (size_t i = 0; i < report.transmissions.size(); ++i) {
    const std::vector<double>& micros = report.transmissions[i].micros;
    const bool wide =
        std::any_of(micros.begin(), micros.end(), [](double us) { return us > 65535; });
    text += std::string(wide ? "uint32_t" : "uint16_t") + " rawData" +
            (report.transmissions.size() > 1 ? std::to_string(i + 1) : "") + "[" +
            std::to_string(micros.size()) + "] = {";
    for (size_t k = 0; k < micros.size(); ++k) {
      text += (k ? ", " : "") + std::to_string(WholeMicros(micros[k]));
    }
    text += "};  // " + report.transmissions[i].recognition.protocol + "\n";
  }
  return text;
}

}  // namespace

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  for (const auto& [format_name, format] : kNames) {
    if (format_name == name) return format;
  }
  return std::nullopt;
}

std::string_view ExportFormatNames() { return "signed, pulse, flipper, pronto or c-array"; }

std::string ExportCapture(const Report& report, ExportFormat format) {
  if (report.transmissions.empty()) return {};
  switch (format) {
    case ExportFormat::kSigned:
      return Signed(report);
    case ExportFormat::kPulse:
      return Pulse(report);
    case ExportFormat::kFlipper:
      return Flipper(report);
    case ExportFormat::kPronto:
      return Pronto(report);
    case ExportFormat::kCArray:
      return CArrays(report);
  }
  return {};
}
