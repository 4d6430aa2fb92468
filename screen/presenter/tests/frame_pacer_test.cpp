#include "screen/presenter/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace presenter;

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

// A clock of the test's own: time moves only when the test says so.
const Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1);
constexpr Clock::duration kPeriod = FramePacer::kFramePeriod;

// Draws one frame at `now` the way a presenter does.
void Frame(FramePacer& pacer, Clock::time_point now, bool showed_change) {
  pacer.Looking();
  pacer.Shown(now, showed_change);
}

TEST(FramePacerTest, TheFirstFrameIsDueAtOnce) {
  FramePacer pacer;
  EXPECT_TRUE(pacer.IsDue(kStart));
}

TEST(FramePacerTest, AfterAFrameWithChangesItLooksAgainAPeriodLaterWithoutAWake) {
  FramePacer pacer;
  Frame(pacer, kStart, true);
  EXPECT_FALSE(pacer.NeedsWake());
  EXPECT_EQ(pacer.Due(), kStart + kPeriod);
  EXPECT_FALSE(pacer.IsDue(kStart + kPeriod - milliseconds(1)));
  EXPECT_TRUE(pacer.IsDue(kStart + kPeriod));
}

TEST(FramePacerTest, AFrameThatFindsNothingNewSleepsUntilWoken) {
  FramePacer pacer;
  Frame(pacer, kStart, true);
  Frame(pacer, kStart + kPeriod, false);
  EXPECT_TRUE(pacer.NeedsWake());
  EXPECT_EQ(pacer.Due(), std::nullopt);
  EXPECT_FALSE(pacer.IsDue(kStart + std::chrono::hours(1)));
}

TEST(FramePacerTest, AChangeSoonAfterAFrameWaitsForThePeriodsEnd) {
  FramePacer pacer;
  Frame(pacer, kStart, true);
  pacer.Wanted();
  EXPECT_FALSE(pacer.IsDue(kStart + milliseconds(3)));
  EXPECT_EQ(pacer.Due(), kStart + kPeriod);
}

// A look that found nothing new showed nothing, so the period still runs
// from the frame before it: a dot that comes just after shows at once.
TEST(FramePacerTest, AnEmptyLookHoldsNoChangeBack) {
  FramePacer pacer;
  Frame(pacer, kStart, true);
  Frame(pacer, kStart + kPeriod, false);
  pacer.Wanted();
  EXPECT_TRUE(pacer.IsDue(kStart + kPeriod + milliseconds(1)));
}

// A change that the printing thread makes while the presenter looks must
// wake it: the look may have missed it.
TEST(FramePacerTest, AChangeDuringALookWakesThePresenter) {
  FramePacer pacer;
  Frame(pacer, kStart, true);
  ASSERT_FALSE(pacer.NeedsWake());
  pacer.Looking();
  EXPECT_TRUE(pacer.NeedsWake());
}

}  // namespace
