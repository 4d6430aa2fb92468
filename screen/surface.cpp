#include "screen/surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "screen/vga_font.h"

namespace screen {

namespace {

using State = ScreenState;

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

void DrawCell(const Cell& cell, uint8_t* pixels, size_t pitch) {
  const uint64_t set = Repeated(cell.foreground);
  const uint64_t clear = Repeated(cell.background);
  for (uint8_t glyph_row : kVgaFont[cell.code]) {
    const uint64_t mask = kPixelMasks[glyph_row];
    const uint64_t value = (set & mask) | (clear & ~mask);
    std::memcpy(pixels, &value, sizeof value);
    pixels += pitch;
  }
}

}  // namespace

int BandHeight(int band) {
  return std::min(State::kCellHeight, State::kHeight - band * State::kCellHeight);
}

void DrawTextRow(std::span<const Cell> row, uint8_t* pixels, size_t pitch) {
  for (const Cell& cell : row) {
    DrawCell(cell, pixels, pitch);
    pixels += State::kCellWidth;
  }
}

void DrawBand(State::ConstGrid cells, uint8_t clear_colour, int band, uint8_t* pixels,
              size_t pitch) {
  if (band < State::kRows) {
    DrawTextRow(cells.subspan(static_cast<size_t>(band) * State::kColumns, State::kColumns), pixels,
                pitch);
    return;
  }
  for (int y = 0; y < BandHeight(band); ++y) {
    std::memset(pixels + static_cast<size_t>(y) * pitch, clear_colour, State::kWidth);
  }
}

std::vector<uint8_t> SurfacePixels(State::ConstGrid cells, uint8_t clear_colour) {
  std::vector<uint8_t> pixels(static_cast<size_t>(State::kWidth) * State::kHeight);
  for (int band = 0; band < State::kBands; ++band) {
    DrawBand(cells, clear_colour, band,
             pixels.data() + static_cast<size_t>(band) * State::kCellHeight * State::kWidth,
             State::kWidth);
  }
  return pixels;
}

// Each side is the smaller of the area's own and the one the other side
// gives with the surface's aspect, so the picture is never stretched.
FittedArea FitSurface(int width, int height) {
  const int64_t fitted_width =
      std::min<int64_t>(width, int64_t{height} * State::kWidth / State::kHeight);
  const int64_t fitted_height =
      std::min<int64_t>(height, int64_t{width} * State::kHeight / State::kWidth);
  return {static_cast<int>((width - fitted_width) / 2),
          static_cast<int>((height - fitted_height) / 2), static_cast<int>(fitted_width),
          static_cast<int>(fitted_height)};
}

}  // namespace screen
