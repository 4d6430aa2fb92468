#include "irlearn/press.h"

#include <gtest/gtest.h>

#include <numeric>

#include "support/received_presses.h"

namespace irlearn {
namespace {

using remotes::Frame;
using remotes::Protocol;

using testing::PressOf;

struct SplitCase {
  const char* name;
  std::vector<uint16_t> counts;
  std::vector<uint16_t> frame;
  std::vector<uint16_t> repeat;
  int frames;
  uint16_t longest_repeat_span;
};

class SplitPressTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPressTest, FindsTheFramesOfOneTransmission) {
  const SplitCase& c = GetParam();
  const Press press = SplitPress(c.counts);
  EXPECT_EQ(press.frame, c.frame);
  EXPECT_EQ(press.repeat, c.repeat);
  EXPECT_EQ(press.frames, c.frames);
  EXPECT_EQ(press.longest_repeat_span, c.longest_repeat_span);
}

INSTANTIATE_TEST_SUITE_P(
    Transmissions, SplitPressTest,
    ::testing::Values(
        SplitCase{"OneFrame", {0xFFF0, 280, 140, 18}, {280, 140, 18}, {}, 1, 0},
        // The longest span from a frame's end to the next one's, not the
        // first, is what a held key needs.
        SplitCase{"HeldKey",
                  {0xFFF0, 280, 140, 18, 1200, 280, 70, 18, 3000, 280, 70, 18},
                  {280, 140, 18},
                  {280, 70, 18},
                  3,
                  3000 + 280 + 70 + 18},
        // A space of 187 counts is still inside the frame, 188 ends it.
        SplitCase{"GapEdge", {0xFFF0, 20, 187, 20, 188, 30}, {20, 187, 20}, {30}, 2, 227 + 188},
        // Held only long enough for one short repeat frame: from the start of
        // the frame to the start of the repeat, as the repeats would follow.
        SplitCase{"ShortRepeatOnce",
                  {0xFFF0, 280, 140, 18, 1200, 280, 70, 18},
                  {280, 140, 18},
                  {280, 70, 18},
                  2,
                  280 + 140 + 18 + 1200},
        SplitCase{"TrailingPauseDropped", {30, 30, 30, 4000}, {30, 30, 30}, {}, 1, 0},
        SplitCase{"SpaceBeforeTheFirstMark", {0xFFF0, 30, 500}, {30}, {}, 1, 0},
        // The next restart value is the next press's.
        SplitCase{"RestartEndsThePress",
                  {0xFFF0, 0xFFF0, 25, 25, 25, 0xFF10, 40},
                  {25, 25, 25},
                  {},
                  1,
                  0},
        SplitCase{"NothingButRestarts", {0xFFF0, 0xFF00}, {}, {}, 0, 0}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return param.param.name; });

TEST(SplitPressTest, NecKeyHeldGivesTheFrameAndTheShortRepeat) {
  const Press press = PressOf({Protocol::kNec, 0x04, 0x08}, 2);
  EXPECT_EQ(press.frame.size(), 67u);
  EXPECT_EQ(press.repeat.size(), 3u);
  EXPECT_EQ(press.frames, 3);
  // The pause after the frame fills the period of 108 ms.
  EXPECT_EQ(press.gap + std::accumulate(press.frame.begin(), press.frame.end(), 0), 3375);
  EXPECT_EQ(press.longest_repeat_span, 3375);
}

}  // namespace
}  // namespace irlearn
