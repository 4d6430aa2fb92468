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

// A row of blank cells, copied from the part already blank in doubling
// steps: a cell of three bytes keeps a plain fill from using wide stores.
void BlankRow(Cell* row, Cell blank) {
  row[0] = blank;
  for (int done = 1; done < State::kColumns; done *= 2) {
    std::memcpy(row + done, row,
                sizeof(Cell) * static_cast<size_t>(std::min(done, State::kColumns - done)));
  }
}

// Moves rows 1 to 36 up by one and blanks row 36.
void ScrollUp(State& state, PrintOutcome& outcome) {
  if (state.first_row + State::kRows == State::kBufferRows) {
    Cell* buffer = state.cell_buffer.data();
    std::memmove(buffer, state.Cells().data(), State::kRows * State::kColumns * sizeof(Cell));
    state.first_row = 0;
  }
  ++state.first_row;
  BlankRow(&state.Cells()[kLastRow * State::kColumns], BlankCell(state));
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
// Glyph i takes the colour colour_of(i).
template <typename ColourOf>
size_t DrawGlyphsWithinTheRow(State& state, std::string_view text, ColourOf colour_of) {
  if (state.pending_scroll) return 0;
  const size_t room = std::min(static_cast<size_t>(kLastColumn - state.cursor_column), text.size());
  Cell* cell = &state.Cells()[state.cursor_row * State::kColumns + state.cursor_column];
  size_t count = 0;
  // Each glyph is drawn as it is checked: one pass over the text.
  for (; count < room; ++count) {
    const auto code = static_cast<uint8_t>(text[count]);
    if (IsControlCode(code)) break;
    cell[count] = {code, colour_of(count), state.background};
  }
  if (count == 0) return 0;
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
  const auto in_force = [&state](size_t) { return state.foreground; };
  for (size_t at = 0; at < text.size();) {
    const size_t drawn = DrawGlyphsWithinTheRow(state, text.substr(at), in_force);
    if (drawn > 0) {
      at += drawn;
      continue;
    }
    PrintCharacter(state, static_cast<uint8_t>(text[at]), outcome);
    ++at;
  }
  return outcome;
}

PrintOutcome PrintOnState(State& state, std::string_view text, std::span<const uint8_t> colours) {
  PrintOutcome outcome;
  for (size_t at = 0; at < text.size();) {
    const uint8_t* colour = colours.data() + at;
    const size_t drawn =
        DrawGlyphsWithinTheRow(state, text.substr(at), [colour](size_t i) { return colour[i]; });
    if (drawn > 0) {
      at += drawn;
      continue;
    }
    // A control code, a wrap or a scroll takes the colour of its byte, as
    // when the byte is printed on its own.
    state.foreground = *colour;
    PrintCharacter(state, static_cast<uint8_t>(text[at]), outcome);
    ++at;
  }
  if (!colours.empty()) state.foreground = colours.back();
  return outcome;
}

}  // namespace screen
