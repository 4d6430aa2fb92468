/*
 * Checks that Printable leaves printable ASCII alone and writes other bytes as \x and two capital
 * hex digits.
 */
#include "formats/printable.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(PrintableTest, KeepsPrintableAsciiAndEscapesEveryOtherByte) {
  using namespace std::string_literals;
  EXPECT_EQ(Printable("pulse 9000 # ok ~"), "pulse 9000 # ok ~");
  EXPECT_EQ(Printable("\x1b[2J\r\n\t"s), "\\x1B[2J\\x0D\\x0A\\x09");
  // The s suffix keeps the text whole past its zero byte.
  EXPECT_EQ(Printable("a\0b\x7f\x80\xff"s), "a\\x00b\\x7F\\x80\\xFF");
}

}  // namespace
}  // namespace formats
