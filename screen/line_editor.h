#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/screen_state.h"

namespace screen {

// The line editor of the prompts, one key at a time. Its text is laid out
// from the cell where the cursor stood when editing began, continuing at
// column 0 of the next row after the last column; every change is reprinted
// at once. The caller holds the screen's lock around each key.
class LineEditor {
 public:
  explicit LineEditor(const ScreenState& state);

  struct Step {
    bool finished = false;  // Enter or line feed ended the input
    int beeps = 0;          // to be sounded after the lock is released
  };
  Step HandleKey(ScreenState& state, int32_t code);

  const std::string& Text() const { return text_; }

 private:
  void Insert(ScreenState& state, const std::string& characters, Step& step);
  void Delete(ScreenState& state, size_t count, Step& step);
  bool MoveKey(int32_t code);
  void Reprint(ScreenState& state, const std::string& characters, Step& step);
  void PlaceCursor(ScreenState& state, size_t position) const;

  std::string text_;
  size_t position_ = 0;
  // Cell number (row * 100 + column) of text position 0; it drops by one row
  // each time the screen scrolls and may then lie above the top row.
  int64_t start_cell_;
};

}  // namespace screen
