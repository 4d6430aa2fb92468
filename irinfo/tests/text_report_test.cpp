#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "irinfo/reports.h"

namespace {

struct TimeCase {
  uint16_t count;
  std::string shown;
};

TEST(IrdumpTimeText, IsWhatIrdumpsTokenTableShowsOneDecimalCutNotRounded) {
  const std::vector<TimeCase> cases = {
      {0, "-3.2 uS"}, {17, "540.8 uS"}, {31, "988.8 uS"},     {32, "1.0 mS"},
      {56, "1.7 mS"}, {282, "9.0 mS"},  {65535, "2097.1 mS"},
  };
  for (const TimeCase& c : cases) EXPECT_EQ(IrdumpTimeText(c.count), c.shown) << c.count;
}

// Exactly what printf writes, ties and negative zero included, for the
// report's range and beyond it.
TEST(FixedText, IsWhatPrintfWrites) {
  std::vector<double> values = {0.0,  -0.0,  0.05,  0.15,    0.25, -0.05, -0.04, 2.5,
                                -2.5, 0.125, 1e300, -1e-300, 3e9,  1e19,  -7.45, 68.6304};
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> any(-3e6, 3e6);
  std::uniform_int_distribution<int64_t> tenths(-40000000, 40000000);
  for (int i = 0; i < 30000; ++i) {
    values.push_back(any(random));
    // Numbers of the report's kind: sums of count times 32 less 3.2, and
    // halves and twentieths that lie on or next to a tie.
    values.push_back(static_cast<double>(tenths(random) % 65536) * 32 - 3.2);
    values.push_back(static_cast<double>(tenths(random)) / 20);
    values.push_back(static_cast<double>(tenths(random)) / 200);
  }
  for (const double v : values) {
    for (int decimals = 0; decimals < 4; ++decimals) {
      char expected[400];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
      ASSERT_EQ(FixedText(v, decimals), expected) << v << " " << decimals;
    }
  }
}

}  // namespace
