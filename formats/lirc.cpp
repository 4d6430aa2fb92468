// LIRC configuration files: the codes of their raw_codes sections.
#include <algorithm>

#include "formats/format_files.h"

namespace formats {
namespace {

constexpr size_t kMicrosPerLine = 8;
constexpr int64_t kGapWithoutPause = 100'000;

bool Is(const Line& line, std::string_view first, std::string_view second) {
  return line.words.size() >= 2 && line.words[0] == first && line.words[1] == second;
}

int64_t LongestPause(std::span<const Transmission> transmissions) {
  std::optional<int64_t> longest;
  for (size_t i = 0; i < transmissions.size(); ++i) {
    const std::optional<int64_t> pause = PauseBefore(transmissions, i);
    if (pause) longest = std::max(longest.value_or(0), *pause);
  }
  return longest.value_or(kGapWithoutPause);
}

std::string RawCode(std::span<const Transmission> transmissions, size_t i) {
  std::string text = "\n          name " + SignalName(transmissions, i) + "\n";
  const std::span<const uint16_t> counts = transmissions[i].counts;
  for (size_t k = 0; k < counts.size(); ++k) {
    text +=
        (k % kMicrosPerLine == 0 ? "            " : " ") + std::to_string(WholeMicros(counts[k]));
    if (k % kMicrosPerLine == kMicrosPerLine - 1 || k + 1 == counts.size()) text += "\n";
  }
  return text;
}

}  // namespace

bool LooksLikeLirc(const std::vector<Line>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const Line& line) { return Is(line, "begin", "remote"); });
}

std::vector<TimedSignal> ReadLirc(const std::vector<Line>& lines, Failure& failure) {
  std::vector<TimedSignal> signals;
  bool raw = false;
  bool any_raw_section = false;
  for (const Line& line : lines) {
    if (Is(line, "begin", "raw_codes")) {
      raw = any_raw_section = true;
    } else if (Is(line, "end", "raw_codes")) {
      raw = false;
    } else if (!raw) {
      continue;  // the remote's other settings and its decoded codes
    } else if (line.words[0] == "name") {
      if (line.words.size() != 2) {
        failure.At(line.number, "a code's name is one word");
        return {};
      }
      signals.push_back({std::string(line.words[1]), line.number, {}});
    } else if (signals.empty()) {
      failure.At(line.number, "expected 'name' before the code's timings");
      return {};
    } else {
      for (const std::string_view word : line.words) {
        const std::optional<uint64_t> micros = Unsigned(word);
        if (!micros) {
          failure.At(line.number, Quoted(word) + " is not a number of microseconds");
          return {};
        }
        signals.back().durations.push_back({FromMicros(*micros), line.number});
      }
    }
  }
  if (!any_raw_section) {
    failure.Whole("holds no raw_codes section; only raw codes carry the timings that irsim sends");
  } else if (raw) {
    failure.Whole("a raw_codes section is not closed by 'end raw_codes'");
  }
  return signals;
}

std::string WriteLirc(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                      std::string_view remote) {
  std::string text = "begin remote\n\n  name  " + std::string(remote) +
                     "\n  flags RAW_CODES\n  eps            30\n  aeps          100\n" +
                     "  frequency    " + std::to_string(carrier_hz) + "\n  gap          " +
                     std::to_string(LongestPause(transmissions)) + "\n\n      begin raw_codes\n";
  for (size_t i = 0; i < transmissions.size(); ++i) text += RawCode(transmissions, i);
  return text + "\n      end raw_codes\n\nend remote\n";
}

}  // namespace formats
