/*
 * The tests run byte strings through DecodeUtf8 and compare the characters that come out, then
 * step a Utf8Decoder by hand to check when it holds an unfinished character. Both rest on the same
 * rule: malformed input yields nothing and must not swallow the valid character after it.
 */
#include "screen/utf8.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace screen;

using ::testing::ElementsAreArray;

// Many rows end in a plain letter after the bad bytes, so they prove both that the bytes are
// dropped and that decoding recovers. In the row broken by another character, E2 94 is given up
// when C3 arrives, and C3 A4 still decodes to U+00E4.
TEST(DecodeUtf8Test, KeepsWellFormedCharactersOnly) {
  const struct {
    const char* name;
    std::string utf8;
    std::vector<char32_t> characters;
  } cases[] = {
      {"ASCII", "a7 ", {U'a', U'7', U' '}},
      {"two bytes", "\xc3\xa4\xc3\x9f", {U'\u00E4', U'\u00DF'}},
      {"three bytes", "\xe2\x94\x80\xe2\x82\xac", {U'\u2500', U'\u20AC'}},
      {"four bytes", "\xf0\x9f\x98\x80", {U'\U0001F600'}},
      {"the largest code point", "\xf4\x8f\xbf\xbf", {U'\U0010FFFF'}},
      {"above U+10FFFF", "\xf4\x90\x80\x80z", {U'z'}},
      {"bad lead bytes",
       "\xff\xf8\xc1\xbf"
       "a",
       {U'a'}},
      {"overlong forms",
       "\xc0\xa0\xc0\x80\xe0\x81\xa4\xf0\x80\x80\x80"
       "d",
       {U'd'}},
      {"surrogates",
       "\xed\xa0\x80\xed\xbf\xbf"
       "e",
       {U'e'}},
      {"the code points around the surrogates", "\xed\x9f\xbf\xee\x80\x80", {U'\uD7FF', U'\uE000'}},
      {"stray continuation bytes",
       "\x80\xbf"
       "f",
       {U'f'}},
      {"a character broken by a letter",
       "\xc3"
       "g",
       {U'g'}},
      {"a character broken by another", "\xe2\x94\xc3\xa4", {U'\u00E4'}},
      {"a character cut at the end", "h\xe2\x82", {U'h'}},
  };
  for (const auto& c : cases) {
    // The row's name is printed on failure, and the loop goes on to the remaining rows.
    EXPECT_THAT(DecodeUtf8(c.utf8), ElementsAreArray(c.characters)) << c.name;
  }
}

TEST(Utf8DecoderTest, IsPendingOnlyInsideACharacter) {
  Utf8Decoder decoder;
  EXPECT_EQ(decoder.Feed(0xE2), std::nullopt);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed(0x94), std::nullopt);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed(0x80), U'\u2500');
  EXPECT_FALSE(decoder.Pending());
  // Leaves one continuation byte due, so the reset has something to drop.
  EXPECT_EQ(decoder.Feed(0xC3), std::nullopt);
  decoder.Reset();
  EXPECT_FALSE(decoder.Pending());
  // After a reset a continuation byte is stray, not the end of the character.
  EXPECT_EQ(decoder.Feed(0xA4), std::nullopt);
  EXPECT_FALSE(decoder.Pending());
}

}  // namespace
