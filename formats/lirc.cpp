// LIRC configuration files: the codes of their raw_codes sections.
#include <algorithm>

#include "formats/format_files.h"

namespace formats {
namespace {

bool Is(const Line& line, std::string_view first, std::string_view second) {
  return line.words.size() >= 2 && line.words[0] == first && line.words[1] == second;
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

}  // namespace formats
