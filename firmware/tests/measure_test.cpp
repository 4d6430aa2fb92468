// The measuring firmware in simavr, on every target: what it sends for the
// signals it times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "irsim/codings.h"
#include "protocol/line_protocol.h"
#include "support/board_run.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// What irdump shows closest to the played time, capped as the board caps it.
uint16_t ExpectedCount(Nanos duration) {
  const int64_t count =
      (duration.count() - protocol::kTimeOffsetNanoseconds + protocol::kNanosecondsPerCount / 2) /
      protocol::kNanosecondsPerCount;
  return static_cast<uint16_t>(std::min<int64_t>(count, protocol::kLongestDuration));
}

uint16_t RestartAfter(Nanos idle) {
  const int64_t units =
      idle.count() / (protocol::kNanosecondsPerCount * protocol::kCountsPerIdleUnit);
  return static_cast<uint16_t>(protocol::kRestartHighByte << 8 |
                               std::min<int64_t>(units, protocol::kLongestIdle));
}

// A coding's frame and its repeats as the receiver shows them, with the pause
// between two frames as a space.
std::vector<Nanos> KeyHeld(Coding coding, int repeats) {
  const KeyCode key{0x12, 0x34, false};
  std::vector<Nanos> durations;
  const Nanos period = InfoOf(coding).frame_period;
  for (int frame = 0; frame <= repeats; ++frame) {
    const std::vector<Nanos> sent =
        frame == 0 ? FrameDurations(coding, key) : RepeatFrameDurations(coding, key);
    if (frame > 0) {
      const Nanos previous = std::accumulate(durations.begin(), durations.end(), Nanos{0});
      durations.push_back(period * frame - previous);
    }
    durations.insert(durations.end(), sent.begin(), sent.end());
  }
  return durations;
}

// An air conditioner's long frame: a header, then 330 bits of a 450 us mark
// and a 450 us or 1300 us space.
std::vector<Nanos> AirConditionerFrame() {
  std::vector<Nanos> durations{microseconds(3500), microseconds(1750)};
  for (int bit = 0; bit < 330; ++bit) {
    durations.push_back(microseconds(450));
    durations.push_back(microseconds((bit * 7 % 3) == 0 ? 1300 : 450));
  }
  durations.push_back(microseconds(450));
  return durations;
}

// Each played duration comes back within one count; the capped ones exactly.
void ExpectCounts(const std::vector<uint16_t>& got, size_t from, const std::vector<Nanos>& played) {
  ASSERT_GE(got.size(), from + played.size());
  for (size_t i = 0; i < played.size(); ++i) {
    const int expected = ExpectedCount(played[i]);
    const int tolerance = expected == protocol::kLongestDuration ? 0 : 1;
    EXPECT_NEAR(got[from + i], expected, tolerance) << "duration " << i;
  }
}

class MeasureTest : public testing::TestWithParam<protocol::BoardTarget> {
 protected:
  void SetUp() override {
    board_ = LoadBoard(GetParam(), MeasureHex(GetParam()));
    ASSERT_TRUE(board_);
  }

  // Plays each signal as a transmission of its own, after an idle line of a
  // second, and checks that each comes back after its restart value.
  void ExpectMeasured(const std::vector<std::vector<Nanos>>& signals) {
    const Nanos idle = seconds(1);
    std::vector<Played> played;
    for (const auto& signal : signals) played.push_back({idle, signal});
    Play(*board_, played, milliseconds(500));
    const std::vector<uint16_t> got = PairsOf(board_->TakeUartBytes());
    size_t at = 0;
    for (size_t i = 0; i < signals.size(); ++i) {
      ASSERT_LT(at, got.size());
      // The first transmission after the start counts as the longest idle.
      EXPECT_EQ(got[at], i == 0 ? RestartAfter(seconds(10)) : RestartAfter(idle)) << "signal " << i;
      ExpectCounts(got, at + 1, signals[i]);
      at += 1 + signals[i].size();
    }
    EXPECT_EQ(got.size(), at);
  }

  std::unique_ptr<SimulatedBoard> board_;
};

TEST_P(MeasureTest, TheCodingsWithTheirRepeatFrames) {
  ExpectMeasured({KeyHeld(Coding::kNec, 2), KeyHeld(Coding::kRc5, 2), KeyHeld(Coding::kSirc, 3)});
}

TEST_P(MeasureTest, ALongAirConditionerFrame) {
  const std::vector<Nanos> frame = AirConditionerFrame();
  ASSERT_GE(frame.size(), 300u);
  ExpectMeasured({frame});
}

TEST_P(MeasureTest, ABurstOf450MicrosecondDurationsComesBackWhole) {
  const Nanos pattern[] = {microseconds(450)};
  ExpectMeasured({Repeated(pattern, 601)});
}

TEST_P(MeasureTest, ABurstPassesAsFarAsTheFifoAndTheLineCarryIt) {
  // Each 450 us duration takes 520 us on the line: the FIFO (255 pairs on
  // the ATmega8, 511 on the ATmega328P) fills by one in 7.4 durations.
  const size_t fifo_pairs = GetParam().mcu == "atmega8" ? 255 : 511;
  const size_t fills_after = fifo_pairs * 520 / 70;
  const Nanos pattern[] = {microseconds(450)};
  for (const size_t count : {fills_after * 9 / 10 | 1, fills_after * 12 / 10 | 1}) {
    SCOPED_TRACE(std::to_string(count) + " durations");
    board_ = LoadBoard(GetParam(), MeasureHex(GetParam()));
    const Played played[] = {{milliseconds(10), Repeated(pattern, count)}};
    Play(*board_, played, seconds(3));
    const bool whole = PairsOf(board_->TakeUartBytes()).size() == count + 1;
    EXPECT_EQ(whole, count < fills_after);
    EXPECT_EQ(board_->LedOn(), !whole);
  }
}

TEST_P(MeasureTest, DurationsAreCappedBelowTheRestartValue) {
  // Marks held for seconds, one of them past the largest count.
  ExpectMeasured({{seconds(3), milliseconds(100), seconds(2)}, {microseconds(600)}});
}

TEST_P(MeasureTest, NothingIsSentWhileTheLineIsIdle) {
  board_->RunUntil(CyclesOf(*board_, seconds(3)));
  EXPECT_TRUE(board_->TakeUartBytes().empty());
  const Played one[] = {{Nanos{0}, {microseconds(600)}}};
  Play(*board_, one, seconds(3));
  const std::vector<UartByte> bytes = board_->TakeUartBytes();
  ASSERT_EQ(bytes.size(), 4u);
  // Both pairs go out at once after the mark: nothing follows in the idle time.
  EXPECT_LT(bytes.back().cycle, CyclesOf(*board_, milliseconds(3010)));
}

TEST_P(MeasureTest, MeasuresAFrameThatBeginsAMillisecondAfterTheStart) {
  // An Arduino resets whenever the port is opened; the firmware is ready at once.
  const std::vector<Nanos> frame = KeyHeld(Coding::kNec, 0);
  const Played played[] = {{milliseconds(1), frame}};
  Play(*board_, played, milliseconds(100));
  const std::vector<uint16_t> got = PairsOf(board_->TakeUartBytes());
  ASSERT_EQ(got.size(), frame.size() + 1);
  EXPECT_EQ(got[0], RestartAfter(seconds(10)));
  ExpectCounts(got, 1, frame);
}

TEST_P(MeasureTest, ASpaceAtTheThresholdStartsANewTransmission) {
  const Nanos threshold = Nanos{protocol::kIdleThresholdCounts * protocol::kNanosecondsPerCount};
  const Nanos mark = microseconds(600);
  // 100 us short of the threshold the space belongs to the transmission;
  // 100 us past it a restart value takes its place.
  const Played played[] = {{seconds(1), {mark, threshold - microseconds(100), mark}},
                           {threshold + microseconds(100), {mark}}};
  Play(*board_, played, milliseconds(200));
  const std::vector<uint16_t> got = PairsOf(board_->TakeUartBytes());
  ASSERT_EQ(got.size(), 6u);
  EXPECT_NEAR(got[2], ExpectedCount(threshold - microseconds(100)), 1);
  EXPECT_EQ(got[4], RestartAfter(threshold));
}

TEST_P(MeasureTest, AnOverflowDropsTheRestOfTheTransmissionAndLightsTheLed) {
  // Durations of 3 and 6 counts come about four times faster than the line
  // carries them.
  const Nanos pattern[] = {microseconds(96), microseconds(192)};
  const std::vector<Nanos> flood = Repeated(pattern, 3001);
  const Played first[] = {{seconds(1), flood}};
  Play(*board_, first, seconds(1));
  EXPECT_TRUE(board_->LedOn());
  std::vector<uint16_t> got = PairsOf(board_->TakeUartBytes());
  // A whole number of pairs: the restart value, then the durations up to the
  // overflow, each as played and none left out, and nothing of the rest.
  ASSERT_GT(got.size(), 100u);
  EXPECT_LT(got.size(), flood.size());
  EXPECT_EQ(got[0], RestartAfter(seconds(10)));
  for (size_t i = 1; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], i % 2 == 1 ? 3 : 6, 1) << "duration " << i;
  }

  board_->RunUntil(board_->cycle() + CyclesOf(*board_, seconds(1)));
  EXPECT_TRUE(board_->LedOn());
  PlaySignal(*board_, std::vector<uint64_t>{CyclesOf(*board_, microseconds(9000))});
  EXPECT_FALSE(board_->LedOn()) << "the next transmission puts the LED out";
  board_->RunUntil(board_->cycle() + CyclesOf(*board_, milliseconds(100)));
  got = PairsOf(board_->TakeUartBytes());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], RestartAfter(seconds(2)));
  EXPECT_NEAR(got[1], ExpectedCount(microseconds(9000)), 1);
}

TEST_P(MeasureTest, EveryDurationIsWithinOneCountOfItsTime) {
  // Lengths and phases that fall anywhere between two timer ticks; the
  // board is exact to a tick, so each count lies within one of the time.
  std::mt19937 random(11);
  const uint64_t per_us = board_->frequency() / 1'000'000;
  std::vector<uint64_t> cycles;
  for (int i = 0; i < 301; ++i) cycles.push_back(per_us * 400 + random() % (per_us * 2600));
  board_->RunUntil(CyclesOf(*board_, milliseconds(20)) + random() % 1000);
  PlaySignal(*board_, cycles);
  board_->RunUntil(board_->cycle() + CyclesOf(*board_, milliseconds(400)));
  const std::vector<uint16_t> got = PairsOf(board_->TakeUartBytes());
  ASSERT_EQ(got.size(), cycles.size() + 1);
  const double cycles_per_count = board_->frequency() * (protocol::kNanosecondsPerCount * 1e-9);
  for (size_t i = 0; i < cycles.size(); ++i) {
    EXPECT_LE(std::abs(got[i + 1] - cycles[i] / cycles_per_count), 1.0) << "duration " << i;
  }
}

TEST_P(MeasureTest, TheSimulationStopsWhereAskedAlsoWhenTheFirmwareFallsAsleepThere) {
  // A pin changes where a run stops: run a cycle at a time while the board
  // sends a duration and then falls asleep, once at the very cycle a run
  // stops. Each run ends within the instruction that takes the longest.
  const Played played[] = {{milliseconds(10), {microseconds(600)}}};
  Play(*board_, played, Nanos{0});
  const uint64_t end = board_->cycle() + CyclesOf(*board_, milliseconds(3));
  while (board_->cycle() < end) {
    const uint64_t stop = board_->cycle() + 1;
    board_->RunUntil(stop);
    ASSERT_LE(board_->cycle(), stop + 4);
  }
  EXPECT_EQ(board_->TakeUartBytes().size(), 4u);
}

TEST_P(MeasureTest, AnEdgeNextToATimerOverflowIsTimedLikeAnyOther) {
  // An edge a few cycles before or after the timer overflows, the capture
  // interrupt running before or after the overflow's: each of a mark's and
  // a space's ends, at every third cycle around the overflow.
  const uint64_t each = CyclesOf(*board_, microseconds(560));
  const double counts = 560.0 / 32;
  board_->RunUntil(CyclesOf(*board_, milliseconds(10)));
  for (int edge = 1; edge <= 2; ++edge) {
    for (int offset = -60; offset <= 120; offset += 3) {
      const uint64_t overflow = board_->NextTimerOverflow();
      ASSERT_GT(overflow, board_->cycle() + 3 * each);
      const uint64_t start = overflow + offset - edge * each;
      board_->RunUntil(start);
      PlaySignal(*board_, std::vector<uint64_t>{each, each, each});
      board_->RunUntil(board_->cycle() + CyclesOf(*board_, milliseconds(10)));
      const std::vector<uint16_t> got = PairsOf(board_->TakeUartBytes());
      ASSERT_EQ(got.size(), 4u) << "edge " << edge << " at " << offset << " cycles";
      EXPECT_TRUE(protocol::IsRestartValue(got[0]))
          << "edge " << edge << " at " << offset << " cycles";
      for (size_t i = 1; i < got.size(); ++i) {
        EXPECT_LE(std::abs(got[i] - counts), 1.0)
            << "duration " << i << ", edge " << edge << " at " << offset << " cycles";
      }
    }
  }
}

TEST_P(MeasureTest, TheUartSendsAtTheLinesRate) {
  const Nanos pattern[] = {microseconds(450)};
  const Played played[] = {{milliseconds(10), Repeated(pattern, 201)}};
  Play(*board_, played, milliseconds(200));
  const std::vector<UartByte> bytes = board_->TakeUartBytes();
  ASSERT_EQ(bytes.size(), 2u * 202);
  // Ten bits at the rate that UBRR gives: 16 x 13 cycles a bit at 8 MHz.
  const uint64_t divisor =
      (board_->frequency() + 8 * protocol::kLineBaud) / (16 * protocol::kLineBaud);
  const uint64_t byte_cycles = 16 * divisor * 10;
  std::vector<uint64_t> gaps;
  for (size_t i = 100; i + 1 < bytes.size(); ++i)
    gaps.push_back(bytes[i + 1].cycle - bytes[i].cycle);
  std::sort(gaps.begin(), gaps.end());
  EXPECT_GE(gaps.front(), byte_cycles);
  EXPECT_LE(gaps[gaps.size() / 2], byte_cycles * 101 / 100);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, MeasureTest, testing::ValuesIn(protocol::kBoardTargets),
                         TargetName);

}  // namespace
