#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/screen_state.h"

// The 800 x 600 surface of palette indices, drawn from the cells when a
// presenter shows it rather than at every print: a character that scrolls
// away before the next repaint is never drawn at all.

// Pixel rows of band `band`: 16 for a text row, 8 for the strip below the grid.
int BandHeight(int band);

// The 16 pixel rows of one text row of 100 cells, from `pixels` on, each
// `pitch` bytes after the one before.
void DrawTextRow(std::span<const Cell> row, uint8_t* pixels, size_t pitch);

// Band `band` of the surface: a text row's glyphs, or the strip below the
// grid in the colour of the last clear.
void DrawBand(const ScreenState& state, int band, uint8_t* pixels, size_t pitch);

// The whole surface, row by row.
std::vector<uint8_t> SurfacePixels(const ScreenState& state);
