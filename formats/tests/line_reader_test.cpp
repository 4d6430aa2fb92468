/*
 * Pins down how text becomes numbers and words: Unsigned converts one whole word or refuses it,
 * while ForEachWord and LineReader cut text into words, the first through a callback with line
 * numbers, the second one line at a time.
 */
#include "formats/line_reader.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// Short words are read digit by digit, long ones with their overflow seen.
TEST(LineReaderTest, UnsignedTakesDecimalDigitsOnlyAndNothingBeyond64Bits) {
  struct Case {
    const char* word;
    std::optional<uint64_t> value;
  };
  // The largest 64-bit value has 20 digits and is tried along with its successor; the zeros before
  // 42 show that length alone is no overflow.
  for (const Case c :
       {Case{"0", 0}, Case{"0009000", 9000}, Case{"9999999999999999999", 9999999999999999999u},
        Case{"18446744073709551615", UINT64_MAX}, Case{"18446744073709551616", std::nullopt},
        Case{"00000000000000000000042", 42}, Case{"", std::nullopt}, Case{"+5", std::nullopt},
        Case{"12a", std::nullopt}, Case{"1 2", std::nullopt}}) {
    EXPECT_EQ(Unsigned(c.word), c.value) << c.word;
  }
}

TEST(LineReaderTest, WordsPartAtBlanksAndCommasAndStopAtComments) {
  std::vector<std::pair<std::string, int>> words;
  ForEachWord("a\tb,c # d\n\r\ne\v,f", true, [&](std::string_view word, int line) {
    words.emplace_back(word, line);
    return true;
  });
  EXPECT_EQ(words, (std::vector<std::pair<std::string, int>>{
                       {"a", 1}, {"b", 1}, {"c", 1}, {"e", 3}, {"f", 3}}));
  // With false, a comma stays inside its word.
  LineReader lines("x,y z\n# only a comment\n", false);
  const Line* line = lines.Next();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->words, (std::vector<std::string_view>{"x,y", "z"}));
  EXPECT_EQ(lines.Next(), nullptr);
}

}  // namespace
}  // namespace formats
