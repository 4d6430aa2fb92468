// The window's size on a scaled display and the whole factor of its picture.

#include "screen/presenter/window_scale.h"

#include <gtest/gtest.h>

namespace presenter {
namespace {

struct Case {
  const char* name;
  int dpi;
  int largest_width;
  int largest_height;
  // The braces fill this in order: client width, client height, factor, then the picture's left,
  // top, width and height.
  WindowScale expected;
};

// Each side is limited by itself and the smaller factor wins: at 192 dpi within 1900 x 1000 the
// window is 1600 x 1000, where the width allows 2 but the height only 1, so the margins are (1600
// - 800) / 2 = 400 and (1000 - 600) / 2 = 200.
TEST(ScaleWindowTest, TheLargestWholeFactorThatFitsInTheScaledWindow) {
  const Case cases[] = {
      {"100 %", 96, 1920, 1040, {800, 600, 1, {0, 0, 800, 600}}},
      {"125 %: sharp at factor 1, letterboxed",
       120,
       1920,
       1040,
       {1000, 750, 1, {100, 75, 800, 600}}},
      {"150 %", 144, 2560, 1400, {1200, 900, 1, {200, 150, 800, 600}}},
      {"200 %: the window filled", 192, 3840, 2080, {1600, 1200, 2, {0, 0, 1600, 1200}}},
      {"300 %", 288, 3840, 2080, {2400, 1800, 3, {0, 0, 2400, 1800}}},
      {"200 % on a work area too low for it",
       192,
       1900,
       1000,
       {1600, 1000, 1, {400, 200, 800, 600}}},
      {"a work area smaller than the surface", 96, 640, 480, {800, 600, 1, {0, 0, 800, 600}}},
      {"a display below 100 %", 72, 1920, 1040, {800, 600, 1, {0, 0, 800, 600}}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure; the EXPECT checks go on after one, so a single run reports every
    // wrong field.
    SCOPED_TRACE(c.name);
    const WindowScale scale = ScaleWindow(c.dpi, c.largest_width, c.largest_height);
    EXPECT_EQ(scale.client_width, c.expected.client_width);
    EXPECT_EQ(scale.client_height, c.expected.client_height);
    EXPECT_EQ(scale.factor, c.expected.factor);
    EXPECT_EQ(scale.picture.left, c.expected.picture.left);
    EXPECT_EQ(scale.picture.top, c.expected.picture.top);
    EXPECT_EQ(scale.picture.width, c.expected.picture.width);
    EXPECT_EQ(scale.picture.height, c.expected.picture.height);
  }
}

}  // namespace
}  // namespace presenter
