#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "screen/screen_state.h"

namespace screen {

// A presenter's own copy of the screen: brought up to date from the
// screen's picture while the lock is held, and drawn from after the lock is
// released, so that drawing never holds up the program's prints.
class ScreenCopy {
 public:
  // Takes what changed since the last Take: the rows of the changed bands,
  // the cursor, the colour of the last clear, the palette and the rows
  // scrolled meanwhile. The first Take takes everything.
  void Take(const ScreenPicture& picture);

  ScreenState::ConstGrid Cells() const { return ScreenState::ConstGrid(cells_); }
  std::span<const Cell> Row(int row) const {
    return Cells().subspan(static_cast<size_t>(row) * ScreenState::kColumns, ScreenState::kColumns);
  }
  // Whether band `band` changed before the last Take.
  bool Changed(int band) const { return changed_[static_cast<size_t>(band)]; }
  bool AnyChanged() const;
  // Rows the screen scrolled between the last two Takes; 0 at the first.
  uint32_t Scrolled() const { return scrolled_; }
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  uint8_t ClearColour() const { return clear_colour_; }
  bool ReadingLine() const { return reading_line_; }
  const std::array<Rgb, 256>& Palette() const { return palette_; }

 private:
  std::array<Cell, ScreenState::kColumns * ScreenState::kRows> cells_{};
  std::array<bool, ScreenState::kBands> changed_{};
  std::array<Rgb, 256> palette_{};
  bool first_ = true;
  uint32_t scroll_count_ = 0;
  uint32_t scrolled_ = 0;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  uint8_t clear_colour_ = 0;
  bool reading_line_ = false;
};

}  // namespace screen
