#include "screen/screen_printer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "screen/vga_font.h"

namespace {

using State = ScreenState;
constexpr int kLastRow = State::kRows - 1;
constexpr int kLastColumn = State::kColumns - 1;
constexpr int kRowPixels = State::kWidth * State::kCellHeight;  // pixels of one text row
constexpr int kTabWidth = 8;

// For every glyph row byte, the eight pixels as a mask of 0xFF bytes (set)
// and 0x00 bytes (clear), in memory order, so a cell row is drawn with one
// 64-bit store.
constexpr std::array<uint64_t, 256> MakePixelMasks() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    std::array<uint8_t, 8> pixels{};
    for (int x = 0; x < 8; ++x) pixels[x] = (bits & (0x80 >> x)) ? 0xFF : 0x00;
    masks[bits] = std::bit_cast<uint64_t>(pixels);
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kPixelMasks = MakePixelMasks();

constexpr uint64_t Repeated(uint8_t colour) { return colour * 0x0101010101010101ULL; }

Cell BlankCell(const State& state) { return {' ', state.foreground, state.background}; }

void DrawCell(State& state, uint8_t code) {
  const int row = state.cursor_row;
  const int column = state.cursor_column;
  state.cells[row * State::kColumns + column] = {code, state.foreground, state.background};
  const uint64_t set = Repeated(state.foreground);
  const uint64_t clear = Repeated(state.background);
  uint8_t* pixels = state.surface.data() + row * kRowPixels + column * State::kCellWidth;
  for (uint8_t glyph_row : kVgaFont[code]) {
    const uint64_t mask = kPixelMasks[glyph_row];
    const uint64_t value = (set & mask) | (clear & ~mask);
    std::memcpy(pixels, &value, sizeof value);
    pixels += State::kWidth;
  }
  state.dirty_bands[row] = true;
}

// Moves rows 1 to 36 up by one, cells and pixels alike, and blanks row 36.
void ScrollUp(State& state, PrintOutcome& outcome) {
  Cell* cells = state.cells.data();
  std::memmove(cells, cells + State::kColumns, kLastRow * State::kColumns * sizeof(Cell));
  std::fill_n(cells + kLastRow * State::kColumns, State::kColumns, BlankCell(state));
  uint8_t* surface = state.surface.data();
  std::memmove(surface, surface + kRowPixels, kLastRow * kRowPixels);
  std::memset(surface + kLastRow * kRowPixels, state.background, kRowPixels);
  std::fill_n(state.dirty_bands.begin(), State::kRows, true);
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
  state.surface.fill(state.background);
  state.cells.fill(BlankCell(state));
  state.dirty_bands.fill(true);
  state.cursor_row = 0;
  state.cursor_column = 0;
  state.print_column = 0;
  state.pending_scroll = false;
}

PrintOutcome PrintOnState(State& state, std::string_view text) {
  PrintOutcome outcome;
  for (char character : text) PrintCharacter(state, static_cast<uint8_t>(character), outcome);
  return outcome;
}
