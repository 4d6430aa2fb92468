#include "screen/presenter/cursor_blink.h"

#include <gtest/gtest.h>

namespace {

using presenter::CursorBlink;
using std::chrono::milliseconds;

TEST(CursorBlink, BlinksOnlyWhileALineIsReadAndComesBackShownWhenItMoves) {
  CursorBlink blink;
  const CursorBlink::Clock::time_point t0{};
  EXPECT_EQ(blink.At(t0, false, 0, 24), CursorBlink::Mark{});
  EXPECT_FALSE(blink.NextChange());
  const CursorBlink::Mark shown{true, 0, 24};
  const CursorBlink::Mark hidden{false, 0, 24};
  EXPECT_EQ(blink.At(t0 + milliseconds(5), true, 0, 24), shown);
  EXPECT_EQ(blink.NextChange(), t0 + milliseconds(5) + CursorBlink::kHalfPeriod);
  EXPECT_EQ(blink.At(t0 + milliseconds(5) + CursorBlink::kHalfPeriod, true, 0, 24), hidden);
  EXPECT_EQ(blink.NextChange(), t0 + milliseconds(5) + 2 * CursorBlink::kHalfPeriod);
  EXPECT_EQ(blink.At(t0 + milliseconds(5) + 2 * CursorBlink::kHalfPeriod, true, 0, 24), shown);
  // A key moved it while it was hidden: shown at once on its new cell.
  const auto typed = t0 + milliseconds(5) + 3 * CursorBlink::kHalfPeriod + milliseconds(10);
  EXPECT_EQ(blink.At(typed, true, 0, 25), (CursorBlink::Mark{true, 0, 25}));
  EXPECT_EQ(blink.At(typed + milliseconds(1), false, 1, 0), CursorBlink::Mark{});
  EXPECT_FALSE(blink.NextChange());
}

}  // namespace
