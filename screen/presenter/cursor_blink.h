#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/screen_state.h"

namespace presenter {

// The line editor's cursor in a window, as a text-mode console shows it: an
// underline in the cursor's cell, blinking, and only while a line is read.
// It comes back shown whenever it moves or a line begins, so that typing
// never leaves it hidden.
class CursorBlink {
 public:
  using Clock = std::chrono::steady_clock;
  // VGA's text cursor: 8 frames of 70 Hz on, 8 off.
  static constexpr Clock::duration kHalfPeriod = std::chrono::milliseconds(114);
  // The underline: scan lines 13 and 14 of the 16 of a cell.
  static constexpr int kFirstLine = 13;
  static constexpr int kLastLine = 14;

  struct Mark {
    bool shown = false;
    int row = 0;
    int column = 0;
    bool operator==(const Mark&) const = default;
  };

  // What to show at `now` for a cursor on (`row`, `column`) while `reading`
  // says whether a line is read.
  Mark At(Clock::time_point now, bool reading, int row, int column);
  // When the mark changes by itself next; nothing when no line is read.
  std::optional<Clock::time_point> NextChange() const;

 private:
  bool reading_ = false;
  int row_ = -1;
  int column_ = -1;
  Clock::time_point start_{};
  Clock::time_point now_{};
};

// Draws the underline of `mark` when it is shown on text row `row`, in the
// colour of its cell's character in `cells` (the whole grid), over the row's
// pixels from `row_pixels` on (its top line; each line `pitch` bytes on).
void DrawCursor(const CursorBlink::Mark& mark, int row, std::span<const screen::Cell> cells,
                uint8_t* row_pixels, size_t pitch);

}  // namespace presenter
