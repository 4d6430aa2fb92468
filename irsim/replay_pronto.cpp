// Pronto hex codes in the learned form, whose words give the timings.
#include <algorithm>
#include <cctype>
#include <string>

#include "irsim/replay_formats.h"

namespace {

// Keeps the line beside the value, so that an error in the header or in a duration can still name
// its place after the lines are flattened.
struct Word {
  uint32_t value;
  int line;
};

bool IsProntoWord(std::string_view word) {
  return word.size() == 4 && std::all_of(word.begin(), word.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// A frequency word f stands for a carrier of 1 / (f x 0.241246 us).
constexpr int64_t kCarrierPicosPerUnit = 241'246;

}  // namespace

bool LooksLikePronto(const std::vector<Line>& lines) {
  // One word of another shape anywhere rules Pronto out, so counts such as '0000 12345' are not
  // taken for it.
  return !lines.empty() && lines[0].words[0] == "0000" &&
         std::all_of(lines.begin(), lines.end(), [](const Line& line) {
           return std::all_of(line.words.begin(), line.words.end(), IsProntoWord);
         });
}

std::vector<TimedSignal> ReadPronto(const std::vector<Line>& lines, Failure& failure) {
  std::vector<Word> words;
  for (const Line& line : lines) {
    for (const std::string_view word : line.words) {
      if (!IsProntoWord(word)) {
        failure.At(line.number, Quoted(word) + " is not a Pronto word of four hex digits");
        return {};
      }
      // IsProntoWord has let through four hex digits only, so stoul cannot throw and the value is
      // at most 0xFFFF.
      words.push_back(
          {static_cast<uint32_t>(std::stoul(std::string(word), nullptr, 16)), line.number});
    }
  }
  if (words.size() < 4) {
    failure.Whole(
        "a Pronto code starts with four words: 0000, the frequency and the two pair counts");
    return {};
  }
  if (words[0].value != 0) {
    failure.At(words[0].line, "only learned Pronto codes (first word 0000) carry their timings");
    return {};
  }
  if (words[1].value == 0) {
    failure.At(words[1].line, "the frequency word 0000 names no carrier");
    return {};
  }
  const size_t pairs = words[2].value + words[3].value;
  // Each pair is two words: pair counts 0002 and 0001 announce 3 pairs, so the code must hold 4 +
  // 6 = 10 words.
  if (words.size() != 4 + 2 * pairs) {
    failure.At(words.back().line, "the code announces " + std::to_string(pairs) + " burst pairs, " +
                                      std::to_string(2 * pairs) +
                                      " words after its first four, but holds " +
                                      std::to_string(words.size() - 4));
    return {};
  }
  // The once part, then the repeat part sent once.
  const int64_t period_picos = words[1].value * kCarrierPicosPerUnit;
  TimedSignal signal{"", words[0].line, {}};
  for (size_t i = 4; i < words.size(); ++i) {
    // Adding 500 rounds picoseconds to the nearest nanosecond. With frequency word 006D (109) the
    // period is 26,295,814 ps, so the word 0010 (16 periods) gives 420,733 ns. Even two words of
    // FFFF stay far inside 64 bits.
    const int64_t nanos = (words[i].value * period_picos + 500) / 1000;
    signal.durations.push_back({Nanos{nanos}, words[i].line});
  }
  return {signal};
}
