/*
 * Pins down how times become 16-bit counts and restart values, and how counts become bytes on the
 * line.
 */
#include "protocol/byte_stream.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The expected count is (time + 3.2 us) / 32 us, rounded. 12,800 ns gives exactly 0.5 and goes up
// to 1, while 12,799 ns stays at 0; the last row lands on 65279, the longest duration 0xFEFF.
TEST(CountOfTest, InvertsTheScreensTimeFormulaRoundingToNearest) {
  const struct {
    Nanos time;
    int64_t count;
  } cases[] = {
      {microseconds(0), 0},  {Nanos{12'799}, 0},       {Nanos{12'800}, 1},
      {microseconds(28), 1}, {microseconds(61), 2},    {microseconds(9000), 281},
      {Nanos{562'500}, 18},  {microseconds(-100), -3}, {microseconds(2'088'930), 65279},
  };
  for (const auto& c : cases)
    EXPECT_EQ(protocol::CountOf(c.time), c.count) << c.time.count() << " ns";
}

// One microsecond short of a unit still counts as 0. 241 units and an absent idle time both give
// 240 (0xF0), and a negative time gives 0.
TEST(RestartValueTest, LowByteIsTheIdleTimeIn8192MicrosecondUnitsUpTo240) {
  const struct {
    std::optional<Nanos> idle;
    uint16_t value;
  } cases[] = {
      {Nanos{0}, 0xFF00},
      {microseconds(8191), 0xFF00},
      {microseconds(8192), 0xFF01},
      {microseconds(8192 * 240), 0xFFF0},
      {microseconds(8192 * 241), 0xFFF0},
      {std::chrono::hours(2), 0xFFF0},
      {std::nullopt, 0xFFF0},
      {Nanos{-5}, 0xFF00},
  };
  for (const auto& c : cases) EXPECT_EQ(protocol::RestartValue(c.idle), c.value);
}

TEST(EncodeCountsTest, HighByteFirst) {
  const uint16_t counts[] = {0xFF01, 0x1234, 0x0012};
  EXPECT_EQ(protocol::EncodeCounts(counts),
            (std::vector<uint8_t>{0xFF, 0x01, 0x12, 0x34, 0x00, 0x12}));
}

}  // namespace
