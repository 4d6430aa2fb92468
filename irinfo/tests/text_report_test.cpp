#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
