#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_state.h"
#include "screen/surface.h"

namespace screen {

// Screen contents flattened to strings for comparing: each row's characters
// with the trailing blanks cut off.
inline std::string TrimmedRow(const ScreenState& state, int row) {
  std::string text;
  for (int column = 0; column < ScreenState::kColumns; ++column) {
    text.push_back(static_cast<char>(state.Cells()[row * ScreenState::kColumns + column].code));
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

inline std::vector<std::string> TrimmedRows(const ScreenState& state) {
  std::vector<std::string> rows;
  for (int row = 0; row < ScreenState::kRows; ++row) rows.push_back(TrimmedRow(state, row));
  return rows;
}

// The pixels of one cell as 16 strings of 8 hexadecimal palette indices
// (colours 0 to 15 only), top row first.
inline std::vector<std::string> CellPixels(const ScreenState& state, int row, int column) {
  std::vector<uint8_t> band(static_cast<size_t>(ScreenState::kWidth) * ScreenState::kCellHeight);
  DrawBand(state.Cells(), state.clear_colour, row, band.data(), ScreenState::kWidth);
  std::vector<std::string> lines;
  for (int y = 0; y < ScreenState::kCellHeight; ++y) {
    const int base = y * ScreenState::kWidth + column * ScreenState::kCellWidth;
    std::string line;
    for (int x = 0; x < ScreenState::kCellWidth; ++x) {
      line.push_back("0123456789ABCDEF"[band[base + x] & 0x0F]);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace screen
