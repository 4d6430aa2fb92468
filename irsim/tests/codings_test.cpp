/*
 * Checks, as exact counts, what a transmission carries once its frames have passed through the
 * simulated receiver. The frame tests build one key at a time with a receiver that distorts
 * nothing and compare the result with lists worked out by hand. The transmission tests then cover
 * what surrounds a frame: pauses, repeat frames and the idle time in the restart value. The
 * receiver tests turn skew and jitter on and look at the distortion itself, up to the limits of a
 * count.
 */
#include "irsim/codings.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "irsim/transmission.h"

namespace {

// Counts of 32 us: 9000 us -> 281, 4500 -> 141, 2250 -> 70, 562.5 -> 18,
// 1687.5 -> 53; 889 -> 28, 1778 -> 56; 2400 -> 75, 1200 -> 38, 600 -> 19.
constexpr uint16_t kNoIdle = 0xFFF0;

std::vector<uint16_t> Repeat(std::vector<uint16_t> unit, int times) {
  std::vector<uint16_t> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), unit.begin(), unit.end());
  return all;
}

std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// NEC bits go least significant first; a 0 is mark 18 + space 18, a 1 is
// mark 18 + space 53.
std::vector<uint16_t> NecBits(std::initializer_list<int> bits) {
  std::vector<uint16_t> counts;
  for (const int bit : bits) {
    counts.push_back(18);
    counts.push_back(bit ? 53 : 18);
  }
  return counts;
}

struct FrameCase {
  const char* name;
  Coding coding;
  KeyCode key;
  std::vector<uint16_t> counts;  // after the restart value
};

class FrameTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, ReceiverSeesTheHandCheckedCounts) {
  const FrameCase& c = GetParam();
  // With jitter 0 no random number is drawn, so the seed has no effect here, and with skew 0 each
  // count is the plain conversion of its duration.
  Receiver exact(0, 0, 1);
  const Transmission sent =
      BuildTransmission(c.coding, std::span(&c.key, 1), 0, std::nullopt, exact);
  EXPECT_EQ(sent.counts, Join({{kNoIdle}, c.counts}));
}

// Each list starts and ends on a mark, so its length is odd; the idle line after the last mark is
// not sent. An RC5 1 is space then mark and a 0 is mark then space, each half 28 counts. The very
// first space half is idle line too. In the case Rc5 the fifth value, 56, is the mark half of the
// third 1 joined to that of the 0 after it.
INSTANTIATE_TEST_SUITE_P(
    Codings, FrameTest,
    testing::Values(
        // Address 0x04, its inverse 0xFB, command 0x08, its inverse 0xF7.
        FrameCase{"Nec",
                  Coding::kNec,
                  {0x04, 0x08, false},
                  Join({{281, 141},
                        NecBits({0, 0, 1, 0, 0, 0, 0, 0}),
                        NecBits({1, 1, 0, 1, 1, 1, 1, 1}),
                        NecBits({0, 0, 0, 1, 0, 0, 0, 0}),
                        NecBits({1, 1, 1, 0, 1, 1, 1, 1}),
                        {18}})},
        // Extended NEC: 0x1234 goes out as 0x34 then 0x12, no inverse.
        FrameCase{"NecExtendedAddress",
                  Coding::kNec,
                  {0x1234, 0x00, false},
                  Join({{281, 141},
                        NecBits({0, 0, 1, 0, 1, 1, 0, 0}),
                        NecBits({0, 1, 0, 0, 1, 0, 0, 0}),
                        NecBits({0, 0, 0, 0, 0, 0, 0, 0}),
                        NecBits({1, 1, 1, 1, 1, 1, 1, 1}),
                        {18}})},
        // Bits 1 1 1 00101 110101: neighbouring half-bits of one level merge.
        FrameCase{"Rc5",
                  Coding::kRc5,
                  {5, 0x35, true},
                  {28, 28, 28, 28, 56, 28, 28, 56, 56, 56, 28, 28, 28, 28, 56, 56, 56, 56, 28}},
        // Bits 1 1 0 00000 000000: the frame ends on a mark, the last space
        // half is idle line.
        FrameCase{"Rc5EndingOnZero",
                  Coding::kRc5,
                  {0, 0, false},
                  Join({{28, 28, 56, 28}, Repeat({28, 28}, 10), {28}})},
        // Command 64 clears the field bit: bits 1 0 0 00000 000000.
        FrameCase{"Rc5FieldBit",
                  Coding::kRc5,
                  {0, 64, false},
                  Join({{56, 28}, Repeat({28, 28}, 11), {28}})},
        // Command 21 = 0010101, address 1 = 00001, both least significant first.
        FrameCase{"Sirc", Coding::kSirc, {1, 21, false}, {75, 19, 38, 19, 19, 19, 38, 19, 19,
                                                          19, 38, 19, 19, 19, 19, 19, 38, 19,
                                                          19, 19, 19, 19, 19, 19, 19}}),
    [](const testing::TestParamInfo<FrameCase>& param) { return param.param.name; });

TEST(TransmissionTest, RepeatFramesFollowAtTheFramePeriodWithThePauseAsASpace) {
  Receiver exact(0, 0, 1);
  const KeyCode key{0, 0, false};
  const Transmission sent =
      BuildTransmission(Coding::kNec, std::span(&key, 1), 2, std::nullopt, exact);
  // The full frame lasts 68.0625 ms, so 39.9375 ms (1248 counts) pass before
  // the first repeat frame; a repeat frame lasts 11.8125 ms, leaving 96.1875
  // ms (3006 counts) to the next.
  ASSERT_EQ(sent.counts.size(), 1u + 67 + 1 + 3 + 1 + 3);
  // Index 67 is the full frame's last mark: one restart value, 2 header counts and 64 bit counts
  // come before it. The third frame starts at 2 x 108 = 216 ms, which gives the length below.
  EXPECT_EQ(std::vector<uint16_t>(sent.counts.begin() + 67, sent.counts.end()),
            (std::vector<uint16_t>{18, 1248, 281, 70, 18, 3006, 281, 70, 18}));
  EXPECT_EQ(sent.length, std::chrono::microseconds(216'000 + 11'812) + Nanos{500});
}

TEST(TransmissionTest, RestartValueCarriesTheIdleTime) {
  Receiver exact(0, 0, 1);
  const KeyCode key{1, 2, false};
  // Returns the count by value, because the transmission it comes from is a temporary that is gone
  // after the call.
  const auto first = [&](std::optional<Nanos> idle) {
    return BuildTransmission(Coding::kSirc, std::span(&key, 1), 0, idle, exact).counts.front();
  };
  // 20 ms are 625 counts, or 2 whole units of 256 counts (8.192 ms); the remainder is dropped.
  // Without a known idle time the low byte is 0xF0.
  EXPECT_EQ(first(std::chrono::milliseconds(20)), 0xFF02);
  EXPECT_EQ(first(std::nullopt), 0xFFF0);
}

TEST(ReceiverTest, SkewLengthensMarksAndShortensSpaces) {
  Receiver skewed(0, 2, 1);
  const KeyCode key{1, 21, false};
  const Transmission sent =
      BuildTransmission(Coding::kSirc, std::span(&key, 1), 0, std::nullopt, skewed);
  // The nominal counts are 75, 19, 38, 19: each mark gains 2 and each space loses 2. The restart
  // value is not a measured duration, so skew leaves it alone.
  EXPECT_EQ(std::vector<uint16_t>(sent.counts.begin(), sent.counts.begin() + 5),
            (std::vector<uint16_t>{0xFFF0, 77, 17, 40, 17}));
}

TEST(ReceiverTest, JitterStaysWithinItsBoundsAndFollowsTheSeed) {
  const auto measure_many = [](uint32_t seed) {
    Receiver receiver(2, 0, seed);
    std::vector<uint16_t> counts;
    for (int i = 0; i < 200; ++i)
      counts.push_back(receiver.Measure(std::chrono::microseconds(9000), true));
    return counts;
  };
  // 9000 us are 281 counts, and jitter 2 adds -2 to 2. The generator's sequence is fixed by the
  // seed, so whether 200 draws reach all five values does not vary between runs.
  const std::vector<uint16_t> counts = measure_many(7);
  const std::set<uint16_t> seen(counts.begin(), counts.end());
  EXPECT_EQ(seen, (std::set<uint16_t>{279, 280, 281, 282, 283}));
  EXPECT_EQ(measure_many(7), counts);
  EXPECT_NE(measure_many(8), counts);
}

TEST(ReceiverTest, NeverMeasuresZeroOrARestartValue) {
  Receiver receiver(0, 50, 1);
  // 600 us are 19 counts; a space loses the skew of 50, and the resulting -31 is raised to 1.
  EXPECT_EQ(receiver.Measure(std::chrono::microseconds(600), false), 1);
  // 3 s are 93750 counts, more than 16 bits hold. The limit 0xFEFF also keeps the high byte below
  // 0xFF, with which restart values begin.
  EXPECT_EQ(receiver.Measure(std::chrono::seconds(3), true), 0xFEFF);
}

}  // namespace
