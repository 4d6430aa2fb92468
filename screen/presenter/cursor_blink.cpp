/*
 * Works out the blink phase from the time since reading began or the cursor last moved, and paints
 * the underline. At stores the state that NextChange reads, so At comes first.
 */
#include "screen/presenter/cursor_blink.h"

#include <algorithm>

namespace presenter {

CursorBlink::Mark CursorBlink::At(Clock::time_point now, bool reading, int row, int column) {
  if (reading && (!reading_ || row != row_ || column != column_)) start_ = now;
  reading_ = reading;
  row_ = row;
  column_ = column;
  now_ = now;
  if (!reading) return {};
  // Even half periods are shown: 100 ms gives 0, shown; 120 ms gives 1, hidden.
  const auto halves = (now - start_) / kHalfPeriod;
  return {halves % 2 == 0, row, column};
}

std::optional<CursorBlink::Clock::time_point> CursorBlink::NextChange() const {
  if (!reading_) return std::nullopt;
  const auto halves = (now_ - start_) / kHalfPeriod;
  // Counted from the time last given to At: at 120 ms the next change is at 228 ms.
  return start_ + (halves + 1) * kHalfPeriod;
}

void DrawCursor(const CursorBlink::Mark& mark, int row, std::span<const screen::Cell> cells,
                uint8_t* row_pixels, size_t pitch) {
  using screen::ScreenState;
  if (!mark.shown || mark.row != row) return;
  const uint8_t colour =
      cells[static_cast<size_t>(row * ScreenState::kColumns + mark.column)].foreground;
  for (int line = CursorBlink::kFirstLine; line <= CursorBlink::kLastLine; ++line) {
    std::fill_n(row_pixels + static_cast<size_t>(line) * pitch +
                    static_cast<size_t>(mark.column) * ScreenState::kCellWidth,
                ScreenState::kCellWidth, colour);
  }
}

}  // namespace presenter
