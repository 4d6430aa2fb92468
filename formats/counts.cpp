// Timer counts as the measuring board sends them, in decimal.
#include "formats/format_files.h"

namespace formats {

std::vector<uint16_t> ReadCounts(std::string_view text, Failure& failure) {
  std::vector<uint16_t> counts;
  LineReader lines(text, true);
  while (const Line* line = lines.Next()) {
    for (const std::string_view word : line->words) {
      const std::optional<uint64_t> value = Unsigned(word);
      if (!value) {
        failure.At(line->number, Quoted(word) + " is not a count");
      } else if (*value > 0xFFFF) {
        failure.At(line->number, Quoted(word) + " is more than 65535, the largest count");
      }
      if (failure.Failed()) return {};
      counts.push_back(static_cast<uint16_t>(*value));
    }
  }
  // The data may bring its own restart value; otherwise it gets one.
  if (!counts.empty() && !protocol::IsRestartValue(counts.front())) {
    counts.insert(counts.begin(), protocol::RestartValue(std::nullopt));
  }
  return counts;
}

}  // namespace formats
