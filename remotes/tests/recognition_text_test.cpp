/*
 * Checks the text made of a recognition, of single field values and of hex numbers.
 */
#include "remotes/recognition_text.h"

#include <gtest/gtest.h>

namespace remotes {
namespace {

TEST(RecognitionTextTest, FieldsInHexToTheirDigitsOrInDecimal) {
  const Recognition r{"NEC", {{"address", 0x4, 2, {}}, {"command", 0xABC, 2, {}}}, {}, {}};
  EXPECT_EQ(RecognitionText(r), "NEC: address 0x04, command 0xABC");
  EXPECT_EQ(FieldValueText({"bits", 12, 0, {}}), "12");
  // A filled hex text is shown in place of the number.
  EXPECT_EQ(FieldValueText({"data", 0, 0, "0A1B"}), "0A1B");
  struct HexCase {
    uint64_t value;
    int digits;
    const char* text;
  };
  // The digit count is a minimum: zeros pad up to it, and longer values keep all their digits.
  for (const HexCase c :
       {HexCase{0, 0, "0x0"}, HexCase{0, 4, "0x0000"}, HexCase{0xFFF0, 4, "0xFFF0"},
        HexCase{~uint64_t{0}, 1, "0xFFFFFFFFFFFFFFFF"}}) {
    EXPECT_EQ(HexText(c.value, c.digits), c.text);
  }
}

}  // namespace
}  // namespace remotes
