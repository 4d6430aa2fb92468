// LIRC configuration files: the codes of their raw_codes sections.
#include <algorithm>

#include "formats/format_files.h"

namespace formats {
namespace {

constexpr size_t kMicrosPerLine = 8;
constexpr int64_t kGapWithoutPause = 100'000;

// Words after the second are ignored, so that "begin remote" with more behind it still matches.
bool Is(const Line& line, std::string_view first, std::string_view second) {
  return line.words.size() >= 2 && line.words[0] == first && line.words[1] == second;
}

// "frequency 36000" among a remote's settings: its carrier in hertz.
std::optional<uint32_t> Frequency(const Line& line) {
  // Nothing comes back both for other settings and for a frequency of 0 or beyond 32 bits;
  // ReadLirc then keeps the carrier it has.
  if (line.words.size() != 2 || line.words[0] != "frequency") return std::nullopt;
  const std::optional<uint64_t> hertz = Unsigned(line.words[1]);
  if (!hertz || *hertz == 0 || *hertz > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*hertz);
}

// The first transmission has none before it, so only its restart value can tell its pause; the
// later ones pass on the gap that ended their predecessor. With pauses of 50000 and 120000 us the
// result is 120000.
int64_t LongestPause(std::span<const Transmission> transmissions) {
  std::optional<int64_t> longest;
  for (size_t i = 0; i < transmissions.size(); ++i) {
    const std::optional<uint16_t> gap_before =
        i > 0 ? transmissions[i - 1].gap_after : std::nullopt;
    const std::optional<int64_t> pause = PauseBefore(gap_before, transmissions[i].restart);
    if (pause) longest = std::max(longest.value_or(0), *pause);
  }
  return longest.value_or(kGapWithoutPause);
}

std::string RawCode(const Transmission& transmission, size_t number) {
  std::string text = "\n          name " + SignalName(transmission, number) + "\n";
  const std::span<const uint16_t> counts = transmission.counts;
  for (size_t k = 0; k < counts.size(); ++k) {
    // Ten counts make two lines: k = 7 ends the first, k = 8 is indented to open the second, and k
    // = 9 ends it as the last count.
    text +=
        (k % kMicrosPerLine == 0 ? "            " : " ") + std::to_string(WholeMicros(counts[k]));
    if (k % kMicrosPerLine == kMicrosPerLine - 1 || k + 1 == counts.size()) text += "\n";
  }
  return text;
}

}  // namespace

bool LooksLikeLirc(std::string_view text) {
  LineReader lines(text, false, 2);
  while (const Line* line = lines.Next()) {
    if (Is(*line, "begin", "remote")) return true;
  }
  return false;
}

void ReadLirc(std::string_view text, Failure& failure, const TakeSignal& take) {
  // A code's timings may go on over lines; it is handed over at the next
  // name or at the end.
  std::optional<TimedSignal> code;
  bool raw = false;
  bool any_raw_section = false;
  std::optional<uint32_t> carrier;
  LineReader lines(text, false);
  while (const Line* line = lines.Next()) {
    if (Is(*line, "begin", "remote")) {
      // A remote that gives no frequency must not inherit that of the one before.
      carrier.reset();
    } else if (Is(*line, "begin", "raw_codes")) {
      raw = any_raw_section = true;
    } else if (Is(*line, "end", "raw_codes")) {
      // The last code stays pending here and is handed over at the next name, even in a later
      // section, or after the loop.
      raw = false;
    } else if (!raw) {
      // The remote's other settings and its decoded codes.
      if (const std::optional<uint32_t> frequency = Frequency(*line)) carrier = frequency;
    } else if (line->words[0] == "name") {
      if (line->words.size() != 2) {
        failure.At(line->number, "a code's name is one word");
        return;
      }
      if (code) take(std::move(*code));
      // The carrier is copied now, so a frequency line that follows the section no longer reaches
      // this code.
      code = TimedSignal{std::string(line->words[1]), line->number, {}, carrier};
    } else if (!code) {
      failure.At(line->number, "expected 'name' before the code's timings");
      return;
    } else {
      for (const std::string_view word : line->words) {
        const std::optional<uint64_t> micros = Unsigned(word);
        if (!micros) {
          failure.At(line->number, Quoted(word) + " is not a number of microseconds");
          return;
        }
        // Each duration keeps its own line, so that CountsOf can point at the right one of a code
        // spread over several.
        code->durations.push_back({FromMicros(*micros), line->number});
      }
    }
  }
  if (!any_raw_section) {
    failure.Whole("holds no raw_codes section; only raw codes carry the timings that irsim sends");
  } else if (raw) {
    failure.Whole("a raw_codes section is not closed by 'end raw_codes'");
  }
  // Codes before the last were handed over as they were read, so a failure here holds back only
  // the last one.
  if (code && !failure.Failed()) take(std::move(*code));
}

std::string WriteLirc(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                      std::string_view remote) {
  std::string text = "begin remote\n\n  name  " + std::string(remote) +
                     "\n  flags RAW_CODES\n  eps            30\n  aeps          100\n" +
                     "  frequency    " + std::to_string(carrier_hz) + "\n  gap          " +
                     std::to_string(LongestPause(transmissions)) + "\n\n      begin raw_codes\n";
  for (size_t i = 0; i < transmissions.size(); ++i) text += RawCode(transmissions[i], i + 1);
  return text + "\n      end raw_codes\n\nend remote\n";
}

}  // namespace formats
