#pragma once

#include "screen/surface.h"

namespace presenter {

// The size of the window on a display scaled to `dpi` dots per inch (96 is
// 100 %), and where the surface is shown in it. The window takes the size
// that the display's scale gives the surface, as far as the largest inside
// that the desktop's work area leaves it; the surface is shown in it by the
// largest whole factor that fits, in the middle, so that every pixel stays
// a sharp square of pixels. Neither is ever smaller than the surface itself.
struct WindowScale {
  int client_width;
  int client_height;
  int factor;
  screen::FittedArea picture;
};
WindowScale ScaleWindow(int dpi, int largest_width, int largest_height);

}  // namespace presenter
