#include "capture/number_input.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/tests/support/text_screen_inspector.h"
#include "screen/text_screen.h"
#include "support/fake_serial_port.h"

namespace {

using namespace screen;

TEST(NumberInputTest, TheItemAndItsValue) {
  const struct {
    std::string line;
    int32_t number;
  } cases[] = {
      {"12abc", 12},
      {" 7", 7},
      {"3,5", 3},
      {"3 5", 3},
      {"+4", 4},
      {"-2", -2},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+-3", 0},
      {",7", 0},
      // Only the first 11 characters of the item count.
      {"000000000005", 0},
      {"00000000005", 5},
      // A quote opens a stretch with blanks and commas; the quotes are not
      // part of the item, so the 11 characters are counted inside them.
      {"\"   42\"", 42},
      {"\"00000000005\"", 5},
      {"  \"-8, 9", -8},
      {"\"\"5", 0},
      // Beyond 32 bits the value saturates.
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"99999999999", 2147483647},
      {"-2147483648", -2147483648},
      {"-9999999999", -2147483648},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(capture::NumberFromLine(c.line), c.number) << "answer [" << c.line << "]";
  }
}

TEST(NumberInputTest, PromptEchoAndLineBreak) {
  TextScreen screen;
  screen.PrintText("x");
  QueueAnswer(screen, "4x2");
  EXPECT_EQ(capture::ReadNumber(screen, "Toleranz "), 4);
  EXPECT_EQ(RowText(screen, 0).substr(0, 14), "xToleranz 4x2 ");
  EXPECT_EQ(CursorRow(screen), 1);
  EXPECT_EQ(CursorColumn(screen), 0);
  EXPECT_EQ(screen.PrintColumn(), 0);
}

}  // namespace
