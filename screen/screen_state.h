#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "screen/key_queue.h"
#include "screen/palette.h"

namespace screen {

struct Cell {
  uint8_t code = ' ';
  uint8_t foreground = 15;
  uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

// Everything the presenters show, guarded by TextScreen's lock.
struct ScreenState {
  static constexpr int kColumns = 100;
  static constexpr int kRows = 37;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  // Band b covers pixel rows 16 b to 16 b + 15: bands 0 to 36 are the text
  // rows, band 37 the pixel rows 592 to 599 below them.
  static constexpr int kBands = kRows + 1;

  // The surface's pixels follow from the cells and the colour of the last
  // clear (screen/surface.h).
  std::array<Rgb, 256> palette{};
  using Grid = std::span<Cell, kColumns * kRows>;
  using ConstGrid = std::span<const Cell, kColumns * kRows>;
  // The cells of the screen, row by row.
  Grid Cells() { return Grid(cell_buffer.data() + first_row * kColumns, kColumns * kRows); }
  ConstGrid Cells() const {
    return ConstGrid(cell_buffer.data() + first_row * kColumns, kColumns * kRows);
  }
  // The cells are a window onto a buffer of eight times the rows: a scroll
  // moves the window down by a row, and only when it reaches the buffer's
  // end are the rows moved back to the start, once every 259 scrolls (a
  // full pulse sequence scrolls a thousand times).
  static constexpr int kBufferRows = 8 * kRows;
  std::array<Cell, kBufferRows * kColumns> cell_buffer{};
  int first_row = 0;  // the buffer row of screen row 0
  // Rows scrolled since the start, counting modulo 2^32: a presenter that
  // keeps its picture can move it by the rows scrolled since it last looked.
  uint32_t scroll_count = 0;
  // The colour of the pixel rows below the grid, which text never touches.
  uint8_t clear_colour = 0;
  // Bands whose pixels changed since a presenter last took them; the
  // screen hands them over with its picture and clears them.
  std::array<bool, kBands> dirty_bands{};
  int cursor_row = 0;
  int cursor_column = 0;
  uint8_t foreground = 15;
  uint8_t background = 0;
  int32_t print_column = 0;
  // The last cell of the bottom row was filled; the next character scrolls.
  bool pending_scroll = false;
  // The line editor waits for the keys of a line: a window shows its cursor.
  bool reading_line = false;
  KeyQueue keys;
};

// What a presenter sees of the screen, for the moment the screen's lock is
// held: read-only, with the bands changed since the last picture.
struct ScreenPicture {
  ScreenState::ConstGrid cells;
  int cursor_row;
  int cursor_column;
  const std::array<Rgb, 256>& palette;
  uint32_t scroll_count;
  uint8_t clear_colour;
  std::array<bool, ScreenState::kBands> dirty_bands;
  bool reading_line;
};

}  // namespace screen
