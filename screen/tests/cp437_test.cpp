#include "screen/cp437.h"

#include <gtest/gtest.h>

namespace {

using namespace screen;

TEST(Cp437Test, GlyphsOfKnownCodes) {
  const struct {
    uint8_t code;
    char32_t glyph;
  } kKnown[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0A, U'\u25D9'}, {0x1F, U'\u25BC'},
      {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x81, U'\u00FC'},
      {0x84, U'\u00E4'}, {0x8E, U'\u00C4'}, {0x94, U'\u00F6'}, {0x99, U'\u00D6'}, {0x9A, U'\u00DC'},
      {0x9E, U'\u20A7'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'},
      {0xFF, U'\u00A0'},
  };
  for (const auto& known : kKnown) {
    EXPECT_EQ(kCp437ToUnicode[known.code], known.glyph) << int{known.code};
  }
}

// Every code but 0 (a blank, typed as 32) has a glyph of its own, and
// typing that glyph gives the code back.
TEST(Cp437Test, EveryGlyphTypesItsOwnCode) {
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(kCp437ToUnicode[code]), std::optional<uint8_t>(code)) << code;
  }
}

TEST(Cp437Test, ControlCharactersAndForeignCharactersHaveNoCode) {
  for (char32_t control = 0; control < 0x20; ++control) {
    EXPECT_EQ(UnicodeToCp437(control), std::nullopt) << static_cast<uint32_t>(control);
  }
  for (char32_t control = 0x7F; control < 0xA0; ++control) {
    EXPECT_EQ(UnicodeToCp437(control), std::nullopt) << static_cast<uint32_t>(control);
  }
  for (char32_t foreign : {U'\u20AC', U'\u00C0', U'\uFFFD', U'\U0001F600', char32_t{0x110000}}) {
    EXPECT_EQ(UnicodeToCp437(foreign), std::nullopt) << static_cast<uint32_t>(foreign);
  }
}

TEST(Cp437Test, GreekLettersTypeTheirLookAlikes) {
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta as sharp s
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 0xE6);  // mu as micro sign
}

}  // namespace
