#pragma once

#include <array>
#include <cstdint>

namespace screen {

struct Rgb {
  uint8_t red, green, blue;
};

// The VGA default 256-colour palette: 16 EGA colours, 16 greys, 216 colours
// in nine hue ramps, and 8 blacks.
std::array<Rgb, 256> DefaultPalette();

// The colour of token index `index` in both views, so that a reader matches
// a token's row to its indices: 14 (yellow) for token 0, one less for each
// token after it. From index 15 on the colour is negative, which keeps the
// colour in force.
inline constexpr int32_t kTokenBaseColour = 14;
constexpr int32_t TokenColour(int32_t index) { return kTokenBaseColour - index; }

}  // namespace screen
