/*
 * Checks how a ScreenCopy follows a screen state through repeated takes. The tests write straight
 * into a ScreenState, wrap it in a picture with dirty bands of their own choosing, and hand that
 * to the copy. What the copy reports as changed or scrolled is relative to the take before, so the
 * order of takes matters.
 */
#include "screen/screen_copy.h"

#include <gtest/gtest.h>

#include <array>

#include "screen/palette.h"

namespace {

using namespace screen;

class ScreenCopyTest : public testing::Test {
 protected:
  ScreenCopyTest() { palette_ = DefaultPalette(); }

  ScreenPicture Picture(std::array<bool, ScreenState::kBands> dirty) const {
    return {.cells = state_.Cells(),
            .cursor_row = state_.cursor_row,
            .cursor_column = state_.cursor_column,
            .palette = palette_,
            .scroll_count = state_.scroll_count,
            .clear_colour = state_.clear_colour,
            .dirty_bands = dirty,
            .reading_line = state_.reading_line};
  }
  // Writes the first cell of a row and marks nothing, so the flags given to Picture alone tell the
  // copy what changed.
  void Put(int row, uint8_t code) { state_.Cells()[row * ScreenState::kColumns].code = code; }

  ScreenState state_;
  std::array<Rgb, 256> palette_{};
  ScreenCopy copy_;
};

TEST_F(ScreenCopyTest, TheFirstTakeTakesEverything) {
  Put(0, 'a');
  Put(36, 'z');
  state_.cursor_row = 4;
  state_.cursor_column = 7;
  state_.clear_colour = 9;
  state_.scroll_count = 12;
  // No band is marked, yet the first take must copy all rows; the 12 earlier scrolls do not count
  // as scrolled.
  copy_.Take(Picture({}));
  EXPECT_EQ(copy_.Row(0)[0].code, 'a');
  EXPECT_EQ(copy_.Row(36)[0].code, 'z');
  for (int band = 0; band < ScreenState::kBands; ++band) EXPECT_TRUE(copy_.Changed(band)) << band;
  EXPECT_EQ(copy_.CursorRow(), 4);
  EXPECT_EQ(copy_.CursorColumn(), 7);
  EXPECT_EQ(copy_.ClearColour(), 9);
  EXPECT_EQ(copy_.Scrolled(), 0u);
  EXPECT_EQ(copy_.Palette()[14].blue, 85);
}

// Only the rows the screen marked are copied: the others keep what the copy
// had, which is what they showed.
TEST_F(ScreenCopyTest, LaterTakesCopyTheChangedRowsAlone) {
  copy_.Take(Picture({}));
  Put(2, 'b');
  Put(3, 'c');
  std::array<bool, ScreenState::kBands> dirty{};
  dirty[2] = true;
  copy_.Take(Picture(dirty));
  EXPECT_EQ(copy_.Row(2)[0].code, 'b');
  EXPECT_EQ(copy_.Row(3)[0].code, ' ');
  EXPECT_TRUE(copy_.Changed(2));
  EXPECT_FALSE(copy_.Changed(3));
  EXPECT_TRUE(copy_.AnyChanged());
  copy_.Take(Picture({}));
  EXPECT_FALSE(copy_.AnyChanged());
}

TEST_F(ScreenCopyTest, CountsTheRowsScrolledAcrossTheCountersWrap) {
  state_.scroll_count = 0xFFFFFFFEu;
  // Unsigned subtraction bridges the wrap: 3 - 0xFFFFFFFE is 5 modulo 2^32.
  copy_.Take(Picture({}));
  state_.scroll_count = 3;
  copy_.Take(Picture({}));
  EXPECT_EQ(copy_.Scrolled(), 5u);
}

}  // namespace
