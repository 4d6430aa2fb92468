#include "screen/palette.h"

namespace screen {

namespace {

struct Dac {
  int red, green, blue;  // 6-bit DAC components, 0 to 63
};

constexpr std::array<Dac, 16> kEgaColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

constexpr std::array<int, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                        28, 32, 36, 40, 45, 50, 56, 63};

// Each hue ramp runs round the colour circle from blue over magenta, red,
// yellow, green and cyan back towards blue, in 24 steps between a low and a
// high component value. Three intensities times three saturations.
constexpr int kRampLength = 24;
constexpr std::array<std::array<int, 5>, 9> kRampLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// The colour at step 0 to 23 of the ramp with the given five levels.
Dac RampStep(const std::array<int, 5>& level, int step) {
  const int phase = step / 4;
  const int rise = step % 4;
  const int up = level[rise];
  const int down = level[4 - rise];
  const int low = level[0];
  const int high = level[4];
  switch (phase) {
    case 0:
      return {up, low, high};  // red rises
    case 1:
      return {high, low, down};  // blue falls
    case 2:
      return {high, up, low};  // green rises
    case 3:
      return {down, high, low};  // red falls
    case 4:
      return {low, high, up};  // blue rises
    default:
      return {low, down, high};  // green falls
  }
}

uint8_t Scale(int component) { return static_cast<uint8_t>(component * 255 / 63); }

Rgb ToRgb(Dac dac) { return {Scale(dac.red), Scale(dac.green), Scale(dac.blue)}; }

}  // namespace

std::array<Rgb, 256> DefaultPalette() {
  std::array<Rgb, 256> palette{};  // entries 248 to 255 stay black
  int index = 0;
  for (const Dac& colour : kEgaColours) palette[index++] = ToRgb(colour);
  for (int grey : kGreys) palette[index++] = ToRgb({grey, grey, grey});
  for (const auto& levels : kRampLevels) {
    for (int step = 0; step < kRampLength; ++step) palette[index++] = ToRgb(RampStep(levels, step));
  }
  return palette;
}

}  // namespace screen
