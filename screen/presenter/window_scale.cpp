/*
 * Scales and limits each side of the window by itself, then centres in it the surface enlarged by
 * one whole factor common to both sides.
 */
#include "screen/presenter/window_scale.h"

#include <algorithm>
#include <cstdint>

#include "screen/screen_state.h"

namespace presenter {

namespace {

constexpr int kStandardDpi = 96;

// `size` at the display's scale, rounded, within `largest`, never below `size`.
int ScaledSide(int size, int dpi, int largest) {
  // Adding half the divisor rounds to nearest: 800 at 110 dpi is 916.67 and gives 917.
  const int64_t scaled = (int64_t{size} * dpi + kStandardDpi / 2) / kStandardDpi;
  // The limit comes first, so `size` wins over a smaller `largest`: 800 within 640 stays 800.
  return static_cast<int>(std::max<int64_t>(size, std::min<int64_t>(scaled, largest)));
}

}  // namespace

WindowScale ScaleWindow(int dpi, int largest_width, int largest_height) {
  constexpr int kWidth = screen::ScreenState::kWidth;
  constexpr int kHeight = screen::ScreenState::kHeight;
  const int width = ScaledSide(kWidth, dpi, largest_width);
  const int height = ScaledSide(kHeight, dpi, largest_height);
  const int factor = std::max(1, std::min(width / kWidth, height / kHeight));
  const int shown_width = kWidth * factor;
  const int shown_height = kHeight * factor;
  // An odd pixel left over falls to the right or the bottom.
  return {width,
          height,
          factor,
          {(width - shown_width) / 2, (height - shown_height) / 2, shown_width, shown_height}};
}

}  // namespace presenter
