/*
 * Pins the closing line to the letter, newline included, for no capture, one and several, where
 * the wording says that the file holds only the last one.
 */
#include "capture/closing_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ClosingCase {
  int captures;
  std::string line;
};

TEST(ClosingLine, SaysHowManyCapturesWentToWhichFile) {
  const std::vector<ClosingCase> cases = {
      {0, "irdump: no capture written to /home/me/IR_Dump.asm\n"},
      {1, "irdump: 1 capture written to /home/me/IR_Dump.asm\n"},
      {12, "irdump: 12 captures written, the last is in /home/me/IR_Dump.asm\n"},
  };
  for (const ClosingCase& c : cases) {
    EXPECT_EQ(capture::ClosingLine("irdump", c.captures, "/home/me/IR_Dump.asm"), c.line);
  }
}

}  // namespace
