/*
 * Checks that each row of the board target table can be looked up by its name and appears in the
 * list of names.
 */
#include "protocol/board_target.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardTarget, EveryTargetIsFoundByItsNameAndListedInMessages) {
  const std::string names = protocol::BoardTargetNames();
  for (const protocol::BoardTarget& target : protocol::kBoardTargets) {
    const std::optional<protocol::BoardTarget> found = protocol::FindBoardTarget(target.name);
    ASSERT_TRUE(found) << target.name;
    EXPECT_EQ(found->mcu, target.mcu);
    EXPECT_NE(names.find(target.name), std::string::npos) << names;
  }
  EXPECT_EQ(names, "atmega8-8mhz, atmega328p-16mhz or atmega328p-8mhz");
  // Only a whole name matches: this one is merely the start of two listed names.
  EXPECT_FALSE(protocol::FindBoardTarget("atmega328p"));
  EXPECT_FALSE(protocol::FindBoardTarget(""));
}

}  // namespace
