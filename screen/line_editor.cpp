#include "screen/line_editor.h"

#include <algorithm>
#include <string_view>

#include "screen/bios_keys.h"
#include "screen/key_queue.h"
#include "screen/screen_printer.h"

namespace screen {

namespace {

constexpr int64_t kColumns = ScreenState::kColumns;
// One past the bottom-right cell: where the cursor stands while a scroll is pending.
constexpr int64_t kEndCell = kColumns * ScreenState::kRows;
constexpr size_t kTabWidth = 8;

int64_t CursorCell(const ScreenState& state) {
  if (state.pending_scroll) return kEndCell;
  return state.cursor_row * kColumns + state.cursor_column;
}

}  // namespace

LineEditor::LineEditor(const ScreenState& state) : start_cell_(CursorCell(state)) {}

LineEditor::Step LineEditor::HandleKey(ScreenState& state, int32_t code) {
  Step step;
  if (code >= 32 && code <= 255) {
    Insert(state, std::string(1, static_cast<char>(code)), step);
  } else if (code == kKeyTab) {
    Insert(state, std::string(kTabWidth - position_ % kTabWidth, ' '), step);
  } else if (code == kKeyBackspace) {
    if (position_ > 0) {
      --position_;
      Delete(state, 1, step);
    }
  } else if (code == kKeyDelete) {
    if (position_ == text_.size()) {
      ++step.beeps;
    } else {
      Delete(state, 1, step);
    }
  } else if (code == kKeyEscape) {
    position_ = 0;
    Delete(state, text_.size(), step);
  } else if (code == kKeyEnter || code == kKeyLineFeed) {
    PlaceCursor(state, text_.size());
    step.finished = true;
  } else if (MoveKey(code)) {
    PlaceCursor(state, position_);
  }
  return step;
}

// Moves the position for the cursor keys; false for a key that is no cursor key.
bool LineEditor::MoveKey(int32_t code) {
  switch (code) {
    case kKeyLeft:
      if (position_ > 0) --position_;
      return true;
    case kKeyRight:
      if (position_ < text_.size()) ++position_;
      return true;
    case kKeyHome:
      position_ = 0;
      return true;
    case kKeyEnd:
      position_ = text_.size();
      return true;
    case kKeyUp:
      if (position_ >= kColumns) position_ -= kColumns;
      return true;
    case kKeyDown:
      if (position_ + kColumns <= text_.size()) position_ += kColumns;
      return true;
    default:
      return false;
  }
}

void LineEditor::Insert(ScreenState& state, const std::string& characters, Step& step) {
  text_.insert(position_, characters);
  Reprint(state, text_.substr(position_), step);
  position_ += characters.size();
  PlaceCursor(state, position_);
}

// Deletes `count` characters at the position; blanks cover the cells that the
// shortened text no longer reaches.
void LineEditor::Delete(ScreenState& state, size_t count, Step& step) {
  text_.erase(position_, count);
  Reprint(state, text_.substr(position_) + std::string(count, ' '), step);
  PlaceCursor(state, position_);
}

// Prints from the position's cell and follows any scroll the print made.
// Cells that have scrolled off the top are gone, so the characters meant
// for them are left out and printing starts at the first cell on screen.
void LineEditor::Reprint(ScreenState& state, const std::string& characters, Step& step) {
  const int64_t cell = start_cell_ + static_cast<int64_t>(position_);
  const size_t hidden = cell < 0 ? std::min(characters.size(), static_cast<size_t>(-cell)) : 0;
  PlaceCursor(state, position_ + hidden);
  const PrintOutcome outcome = PrintOnState(state, std::string_view(characters).substr(hidden));
  start_cell_ -= outcome.scrolls * kColumns;
  step.beeps += outcome.beeps;
}

// Puts the cursor on the cell of a text position. The cell after the
// bottom-right one is shown as that cell with the scroll pending, so the next
// character lands at column 0 of a new bottom row. A cell that has scrolled
// off the top is shown in the top row.
void LineEditor::PlaceCursor(ScreenState& state, size_t position) const {
  const int64_t cell = start_cell_ + static_cast<int64_t>(position);
  const int64_t column = (cell % kColumns + kColumns) % kColumns;
  state.pending_scroll = cell >= kEndCell;
  if (state.pending_scroll) {
    state.cursor_row = ScreenState::kRows - 1;
    state.cursor_column = ScreenState::kColumns - 1;
  } else {
    state.cursor_row = cell < 0 ? 0 : static_cast<int>(cell / kColumns);
    state.cursor_column = static_cast<int>(column);
  }
  state.print_column = static_cast<int32_t>(column);
}

}  // namespace screen
