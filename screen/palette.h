#pragma once

#include <array>
#include <cstdint>

struct Rgb {
  uint8_t red, green, blue;
};

// The VGA default 256-colour palette: 16 EGA colours, 16 greys, 216 colours
// in nine hue ramps, and 8 blacks.
std::array<Rgb, 256> DefaultPalette();
