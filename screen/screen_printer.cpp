#include "screen/screen_printer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace screen {

namespace {

using State = ScreenState;
constexpr int kLastRow = State::kRows - 1;
constexpr int kLastColumn = State::kColumns - 1;
constexpr int kTabWidth = 8;

Cell BlankCell(const State& state) { return {' ', state.foreground, state.background}; }

// A print that scrolls a screen's worth of rows and more leaves nothing on
// the screen of what it printed before those scrolls: such a print first
// follows the cursor alone, then draws from the byte where the last 37
// scrolls begin. kCursor is that first pass: cursor, scrolls and beeps as a
// print makes them, no cell drawn and the cell buffer's window unmoved.
enum class Paint { kCells, kCursor };

// The glyph's pixels are drawn from the cell when the surface is shown.
template <Paint kPaint>
void DrawCell(State& state, uint8_t code) {
  if constexpr (kPaint == Paint::kCells) {
    const int row = state.cursor_row;
    state.Cells()[row * State::kColumns + state.cursor_column] = {code, state.foreground,
                                                                  state.background};
    state.dirty_bands[row] = true;
  }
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
template <Paint kPaint>
void ScrollUp(State& state, PrintOutcome& outcome) {
  if constexpr (kPaint == Paint::kCells) {
    if (state.first_row + State::kRows == State::kBufferRows) {
      Cell* buffer = state.cell_buffer.data();
      std::memmove(buffer, state.Cells().data(), State::kRows * State::kColumns * sizeof(Cell));
      state.first_row = 0;
    }
    ++state.first_row;
    BlankRow(&state.Cells()[kLastRow * State::kColumns], BlankCell(state));
    std::fill_n(state.dirty_bands.begin(), State::kRows, true);
  }
  ++state.scroll_count;
  ++outcome.scrolls;
}

// The scroll that the filled bottom-right cell put off is made before the
// next character, whatever that character is.
template <Paint kPaint>
void ResolvePendingScroll(State& state, PrintOutcome& outcome) {
  if (!state.pending_scroll) return;
  state.pending_scroll = false;
  ScrollUp<kPaint>(state, outcome);
  state.cursor_column = 0;
}

template <Paint kPaint>
void LineFeed(State& state, PrintOutcome& outcome) {
  if (state.cursor_row == kLastRow) {
    ScrollUp<kPaint>(state, outcome);
  } else {
    ++state.cursor_row;
  }
  state.cursor_column = 0;
}

template <Paint kPaint>
void PutGlyph(State& state, uint8_t code, PrintOutcome& outcome) {
  ResolvePendingScroll<kPaint>(state, outcome);
  DrawCell<kPaint>(state, code);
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
template <Paint kPaint, typename ColourOf>
size_t DrawGlyphsWithinTheRow(State& state, std::string_view text, ColourOf colour_of) {
  if (state.pending_scroll) return 0;
  const size_t room = std::min(static_cast<size_t>(kLastColumn - state.cursor_column), text.size());
  Cell* cell = &state.Cells()[state.cursor_row * State::kColumns + state.cursor_column];
  size_t count = 0;
  // Each glyph is drawn as it is checked: one pass over the text.
  for (; count < room; ++count) {
    const auto code = static_cast<uint8_t>(text[count]);
    if (IsControlCode(code)) break;
    if constexpr (kPaint == Paint::kCells) cell[count] = {code, colour_of(count), state.background};
  }
  if (count == 0) return 0;
  if constexpr (kPaint == Paint::kCells) state.dirty_bands[state.cursor_row] = true;
  state.cursor_column += static_cast<int>(count);
  return count;
}

template <Paint kPaint>
void PrintCharacter(State& state, uint8_t code, PrintOutcome& outcome) {
  ResolvePendingScroll<kPaint>(state, outcome);
  switch (code) {
    case 7:
      ++outcome.beeps;
      break;
    case 8:
      if (state.cursor_column > 0) --state.cursor_column;
      break;
    case 9:
      for (int blanks = kTabWidth - state.cursor_column % kTabWidth; blanks > 0; --blanks) {
        PutGlyph<kPaint>(state, ' ', outcome);
      }
      break;
    case 10:
      LineFeed<kPaint>(state, outcome);
      break;
    case 13:
      state.cursor_column = 0;
      break;
    default:
      PutGlyph<kPaint>(state, code, outcome);
  }
}

// What a print has done to the state up to a byte, apart from the cells.
struct PrintPoint {
  size_t at = 0;  // the byte that comes next
  int cursor_row = 0;
  int cursor_column = 0;
  bool pending_scroll = false;
  uint32_t scroll_count = 0;
  uint8_t foreground = 0;
  PrintOutcome outcome;
};

PrintPoint PointOf(const State& state, size_t at, const PrintOutcome& outcome) {
  return {at,
          state.cursor_row,
          state.cursor_column,
          state.pending_scroll,
          state.scroll_count,
          state.foreground,
          outcome};
}

void GoBackTo(State& state, const PrintPoint& point) {
  state.cursor_row = point.cursor_row;
  state.cursor_column = point.cursor_column;
  state.pending_scroll = point.pending_scroll;
  state.scroll_count = point.scroll_count;
  state.foreground = point.foreground;
}

// Prints text[at...]; byte i in colour_of(i). `scrolled` hears of every
// byte that scrolls, with the point just before it.
template <Paint kPaint, typename ColourOf, typename Scrolled>
void PrintFrom(State& state, std::string_view text, size_t at, ColourOf colour_of,
               PrintOutcome& outcome, Scrolled scrolled) {
  while (at < text.size()) {
    const size_t drawn = DrawGlyphsWithinTheRow<kPaint>(
        state, text.substr(at), [&colour_of, at](size_t i) { return colour_of(at + i); });
    if (drawn > 0) {
      at += drawn;
      continue;
    }
    // A control code, a wrap or a scroll takes the colour of its byte, as
    // when the byte is printed on its own.
    state.foreground = colour_of(at);
    const PrintPoint before = PointOf(state, at, outcome);
    PrintCharacter<kPaint>(state, static_cast<uint8_t>(text[at]), outcome);
    if (outcome.scrolls != before.outcome.scrolls) scrolled(before);
    ++at;
  }
}

// Below this many bytes a text is drawn in one pass: the first pass costs
// more than the drawing it could spare.
constexpr size_t kLongText = 2 * State::kRows * State::kColumns;

template <typename ColourOf>
PrintOutcome Print(State& state, std::string_view text, ColourOf colour_of) {
  PrintOutcome outcome;
  PrintPoint start = PointOf(state, 0, outcome);
  if (text.size() >= kLongText) {
    // The points before the last 37 scrolls, oldest first from `scrolls`.
    std::array<PrintPoint, State::kRows> last{};
    size_t scrolls = 0;
    PrintFrom<Paint::kCursor>(state, text, 0, colour_of, outcome, [&](const PrintPoint& point) {
      last[scrolls++ % last.size()] = point;
    });
    if (scrolls >= last.size()) start = last[scrolls % last.size()];
    outcome = start.outcome;
    GoBackTo(state, start);
  }
  PrintFrom<Paint::kCells>(state, text, start.at, colour_of, outcome, [](const PrintPoint&) {});
  return outcome;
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
  return Print(state, text, [&state](size_t) { return state.foreground; });
}

PrintOutcome PrintOnState(State& state, std::string_view text, std::span<const uint8_t> colours) {
  const PrintOutcome outcome = Print(state, text, [colours](size_t i) { return colours[i]; });
  if (!colours.empty()) state.foreground = colours.back();
  return outcome;
}

}  // namespace screen
