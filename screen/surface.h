#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/screen_state.h"

namespace screen {

// The 800 x 600 surface of palette indices, drawn from the cells when a
// presenter shows it rather than at every print: a character that scrolls
// away before the next repaint is never drawn at all.

// Pixel rows of band `band`: 16 for a text row, 8 for the strip below the grid.
int BandHeight(int band);

// The 16 pixel rows of one text row of 100 cells, from `pixels` on, each
// `pitch` bytes after the one before.
void DrawTextRow(std::span<const Cell> row, uint8_t* pixels, size_t pitch);

// Band `band` of the surface showing `cells`: a text row's glyphs, or the
// strip below the grid in `clear_colour`, the colour of the last clear.
void DrawBand(ScreenState::ConstGrid cells, uint8_t clear_colour, int band, uint8_t* pixels,
              size_t pitch);

// The whole surface, row by row.
std::vector<uint8_t> SurfacePixels(ScreenState::ConstGrid cells, uint8_t clear_colour);

// Where the surface is shown in an area larger than itself (a full screen):
// the largest rectangle of its aspect that fits, in the middle.
struct FittedArea {
  int left, top, width, height;
};
FittedArea FitSurface(int width, int height);

}  // namespace screen
