/*
 * Refreshes the copy from a picture, copying cells only for bands marked dirty; the first call
 * ignores the marks and copies all rows.
 */
#include "screen/screen_copy.h"

#include <algorithm>

namespace screen {

void ScreenCopy::Take(const ScreenPicture& picture) {
  for (int band = 0; band < ScreenState::kBands; ++band) {
    const bool changed = first_ || picture.dirty_bands[static_cast<size_t>(band)];
    changed_[static_cast<size_t>(band)] = changed;
    // The change is recorded before this skip, so a band past the last row still counts in
    // AnyChanged.
    if (!changed || band >= ScreenState::kRows) continue;
    const auto row = picture.cells.begin() + band * ScreenState::kColumns;
    std::copy(row, row + ScreenState::kColumns, cells_.begin() + band * ScreenState::kColumns);
  }
  // The program never changes the palette: it is copied once.
  if (first_) palette_ = picture.palette;
  // Must precede the next assignment, which overwrites the earlier count.
  scrolled_ = first_ ? 0 : picture.scroll_count - scroll_count_;
  scroll_count_ = picture.scroll_count;
  cursor_row_ = picture.cursor_row;
  cursor_column_ = picture.cursor_column;
  clear_colour_ = picture.clear_colour;
  reading_line_ = picture.reading_line;
  first_ = false;
}

bool ScreenCopy::AnyChanged() const {
  return std::find(changed_.begin(), changed_.end(), true) != changed_.end();
}

}  // namespace screen
