#include "screen/screen_printer.h"

#include <algorithm>
#include <cstring>

namespace screen {

namespace {

using State = ScreenState;
constexpr int kLastRow = State::kRows - 1;
constexpr int kLastColumn = State::kColumns - 1;
constexpr int kTabWidth = 8;

Cell BlankCell(const State& state) { return {' ', state.foreground, state.background}; }

// The glyph's pixels are drawn from the cell when the surface is shown.
void DrawCell(State& state, uint8_t code) {
  const int row = state.cursor_row;
  state.Cells()[row * State::kColumns + state.cursor_column] = {code, state.foreground,
                                                                state.background};
  state.dirty_bands[row] = true;
}

// Moves rows 1 to 36 up by one and blanks row 36.
void ScrollUp(State& state, PrintOutcome& outcome) {
  if (state.first_row + State::kRows == State::kBufferRows) {
    Cell* buffer = state.cell_buffer.data();
    std::memmove(buffer, state.Cells().data(), State::kRows * State::kColumns * sizeof(Cell));
    state.first_row = 0;
  }
  ++state.first_row;
  std::fill_n(state.Cells().begin() + kLastRow * State::kColumns, State::kColumns,
              BlankCell(state));
  std::fill_n(state.dirty_bands.begin(), State::kRows, true);
  ++state.scroll_count;
  ++outcome.scrolls;
}

// The scroll that the filled bottom-right cell put off is made before the
// next character, whatever that character is.
void ResolvePendingScroll(State& state, PrintOutcome& outcome) {
  if (!state.pending_scroll) return;
  state.pending_scroll = false;
  ScrollUp(state, outcome);
  state.cursor_column = 0;
}

void LineFeed(State& state, PrintOutcome& outcome) {
  if (state.cursor_row == kLastRow) {
    ScrollUp(state, outcome);
  } else {
    ++state.cursor_row;
  }
  state.cursor_column = 0;
}

void PutGlyph(State& state, uint8_t code, PrintOutcome& outcome) {
  ResolvePendingScroll(state, outcome);
  DrawCell(state, code);
  if (state.cursor_column < kLastColumn) {
    ++state.cursor_column;
  } else if (state.cursor_row < kLastRow) {
    ++state.cursor_row;
    state.cursor_column = 0;
  } else {
    state.pending_scroll = true;
  }
}

bool IsControlCode(uint8_t code) {
  return code == 7 || code == 8 || code == 9 || code == 10 || code == 13;
}

// Draws the glyphs at the start of `text` that stay within the cursor's row
// without reaching its last cell, in one go: the common case of a print.
// The last cell and every control code take the way of one character.
size_t DrawGlyphsWithinTheRow(State& state, std::string_view text) {
  if (state.pending_scroll) return 0;
  const size_t room = static_cast<size_t>(kLastColumn - state.cursor_column);
  size_t count = 0;
  while (count < room && count < text.size() && !IsControlCode(static_cast<uint8_t>(text[count]))) {
    ++count;
  }
  if (count == 0) return 0;
  Cell* cell = &state.Cells()[state.cursor_row * State::kColumns + state.cursor_column];
  for (size_t i = 0; i < count; ++i) {
    cell[i] = {static_cast<uint8_t>(text[i]), state.foreground, state.background};
  }
  state.dirty_bands[state.cursor_row] = true;
  state.cursor_column += static_cast<int>(count);
  return count;
}

void PrintCharacter(State& state, uint8_t code, PrintOutcome& outcome) {
  ResolvePendingScroll(state, outcome);
  switch (code) {
    case 7:
      ++outcome.beeps;
      break;
    case 8:
      if (state.cursor_column > 0) --state.cursor_column;
      break;
    case 9:
      for (int blanks = kTabWidth - state.cursor_column % kTabWidth; blanks > 0; --blanks) {
        PutGlyph(state, ' ', outcome);
      }
      break;
    case 10:
      LineFeed(state, outcome);
      break;
    case 13:
      state.cursor_column = 0;
      break;
    default:
      PutGlyph(state, code, outcome);
  }
}

}  // namespace

void ClearState(State& state) {
  state.clear_colour = state.background;
  state.first_row = 0;
  std::ranges::fill(state.Cells(), BlankCell(state));
  state.dirty_bands.fill(true);
  state.cursor_row = 0;
  state.cursor_column = 0;
  state.print_column = 0;
  state.pending_scroll = false;
}

PrintOutcome PrintOnState(State& state, std::string_view text) {
  PrintOutcome outcome;
  for (size_t at = 0; at < text.size();) {
    const size_t drawn = DrawGlyphsWithinTheRow(state, text.substr(at));
    if (drawn > 0) {
      at += drawn;
      continue;
    }
    PrintCharacter(state, static_cast<uint8_t>(text[at]), outcome);
    ++at;
  }
  return outcome;
}

}  // namespace screen
