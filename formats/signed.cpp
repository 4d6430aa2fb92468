// Signed microseconds: marks positive (the plus is optional), spaces
// negative, as many capture tools print them.
#include "formats/format_files.h"

namespace formats {
namespace {

void ReadSignedWord(std::string_view word, int line, MicrosReader& reader, Failure& failure) {
  const bool space = word[0] == '-';
  const std::optional<uint64_t> micros = Unsigned(space || word[0] == '+' ? word.substr(1) : word);
  if (!micros) {
    failure.At(line, Quoted(word) + " is not a signed number of microseconds");
  } else if (*micros == 0) {
    failure.At(line, Quoted(word) + " is neither a mark (positive) nor a space (negative)");
  } else if (space) {
    reader.Space(FromMicros(*micros), line);
  } else {
    reader.Mark(FromMicros(*micros), line);
  }
}

}  // namespace

std::vector<uint16_t> ReadSigned(const std::vector<Line>& lines, Failure& failure) {
  MicrosReader reader(failure);
  for (const Line& line : lines) {
    for (const std::string_view word : line.words) {
      ReadSignedWord(word, line.number, reader, failure);
      if (failure.Failed()) return {};
    }
  }
  return reader.Counts();
}

std::string WriteSigned(std::span<const Transmission> transmissions) {
  std::string text;
  for (size_t i = 0; i < transmissions.size(); ++i) {
    const std::optional<int64_t> pause = PauseBefore(transmissions, i);
    if (pause) text += "-" + std::to_string(*pause) + "\n";
    const std::span<const uint16_t> counts = transmissions[i].counts;
    for (size_t k = 0; k < counts.size(); ++k) {
      text +=
          (k ? " " : "") + std::string(k % 2 ? "-" : "+") + std::to_string(WholeMicros(counts[k]));
    }
    text += "\n";
  }
  return text;
}

}  // namespace formats
