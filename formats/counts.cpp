// Timer counts as the measuring board sends them, in decimal.
#include "formats/format_files.h"

namespace formats {

std::vector<uint16_t> ReadCounts(std::string_view text, Failure& failure) {
  std::vector<uint16_t> counts;
  ForEachWord(text, true, [&](std::string_view word, int line) {
    const std::optional<uint64_t> value = Unsigned(word);
    if (!value) {
      failure.At(line, Quoted(word) + " is not a count");
    } else if (*value > 0xFFFF) {
      failure.At(line, Quoted(word) + " is more than 65535, the largest count");
    } else {
      counts.push_back(static_cast<uint16_t>(*value));
    }
    return !failure.Failed();
  });
  if (failure.Failed()) return {};
  // The data may bring its own restart value; otherwise it gets one.
  if (!counts.empty() && !protocol::IsRestartValue(counts.front())) {
    counts.insert(counts.begin(), protocol::RestartValue(std::nullopt));
  }
  return counts;
}

}  // namespace formats
