/*
 * Checks when the input cursor blinks and which pixels its underline covers. Time is passed in by
 * hand, so nothing sleeps and the edges of a half period are hit exactly. The blink test leads one
 * CursorBlink through successive calls of At, each building on the state that the last one left.
 * The drawing test gives DrawCursor fresh rows of palette indices and compares the pixels.
 */
#include "screen/presenter/cursor_blink.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using presenter::CursorBlink;
using presenter::DrawCursor;
using screen::Cell;
using screen::ScreenState;
using std::chrono::milliseconds;

TEST(CursorBlink, BlinksOnlyWhileALineIsReadAndComesBackShownWhenItMoves) {
  CursorBlink blink;
  const CursorBlink::Clock::time_point t0{};
  // While no line is read the position passed in is ignored, and no change is scheduled.
  EXPECT_EQ(blink.At(t0, false, 0, 24), CursorBlink::Mark{});
  EXPECT_FALSE(blink.NextChange());
  const CursorBlink::Mark shown{true, 0, 24};
  const CursorBlink::Mark hidden{false, 0, 24};
  EXPECT_EQ(blink.At(t0 + milliseconds(5), true, 0, 24), shown);
  // The phase counts from the call that first saw the line being read, at 5 ms, and not from t0.
  EXPECT_EQ(blink.NextChange(), t0 + milliseconds(5) + CursorBlink::kHalfPeriod);
  EXPECT_EQ(blink.At(t0 + milliseconds(5) + CursorBlink::kHalfPeriod, true, 0, 24), hidden);
  EXPECT_EQ(blink.NextChange(), t0 + milliseconds(5) + 2 * CursorBlink::kHalfPeriod);
  EXPECT_EQ(blink.At(t0 + milliseconds(5) + 2 * CursorBlink::kHalfPeriod, true, 0, 24), shown);
  // A key moved it while it was hidden: shown at once on its new cell.
  const auto typed = t0 + milliseconds(5) + 3 * CursorBlink::kHalfPeriod + milliseconds(10);
  // Three half periods and 10 ms after the start the cursor would be hidden; the step from column
  // 24 to 25 starts a new shown phase.
  EXPECT_EQ(blink.At(typed, true, 0, 25), (CursorBlink::Mark{true, 0, 25}));
  EXPECT_EQ(blink.At(typed + milliseconds(1), false, 1, 0), CursorBlink::Mark{});
  EXPECT_FALSE(blink.NextChange());
}

// One text row of pixels, all 0 before the cursor is drawn over it.
struct RowPixels {
  // The 8 spare bytes expose drawing code that steps by the width instead of the pitch.
  static constexpr size_t kPitch = ScreenState::kWidth + 8;  // a pitch wider than the row
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kPitch * ScreenState::kCellHeight, 0);
  uint8_t At(int line, int x) const { return pixels[static_cast<size_t>(line) * kPitch + x]; }
};

TEST(CursorBlink, DrawsTheUnderlineInItsCellsColourOnlyWhenShownOnTheRow) {
  std::array<Cell, ScreenState::kColumns * ScreenState::kRows> cells{};
  cells[2 * ScreenState::kColumns + 5].foreground = 14;
  const int left = 5 * ScreenState::kCellWidth;

  RowPixels row;
  DrawCursor({true, 2, 5}, 2, cells, row.pixels.data(), RowPixels::kPitch);
  for (int line = 0; line < ScreenState::kCellHeight; ++line) {
    const bool underline = line >= CursorBlink::kFirstLine && line <= CursorBlink::kLastLine;
    for (int x = 0; x < ScreenState::kWidth; ++x) {
      const bool in_cell = x >= left && x < left + ScreenState::kCellWidth;
      ASSERT_EQ(row.At(line, x), underline && in_cell ? 14 : 0) << "line " << line << " x " << x;
    }
  }

  // A hidden cursor on the row drawn, then a shown one on the row below it.
  for (const CursorBlink::Mark& elsewhere :
       {CursorBlink::Mark{false, 2, 5}, CursorBlink::Mark{true, 3, 5}}) {
    RowPixels untouched;
    DrawCursor(elsewhere, 2, cells, untouched.pixels.data(), RowPixels::kPitch);
    // Compares the whole buffer, the bytes beyond the row's width included.
    EXPECT_EQ(untouched.pixels, RowPixels().pixels);
  }
}

}  // namespace
