// FindFrame passes over rows that cannot give a longer frame than the one it
// has; what it finds must still be what trying every row finds.
#include <gtest/gtest.h>

#include <random>

#include "remotes/coding_rows.h"
#include "remotes/coding_steps.h"
#include "remotes/encoders.h"
#include "remotes/match.h"
#include "remotes/recognisers.h"
#include "remotes/tests/support/received.h"

namespace remotes {
namespace {

// The end of the longest frame that any row matches from `first`, the
// earliest row on a tie, with the row's name; 0 for none.
std::pair<size_t, std::string_view> LongestOfEveryRow(std::span<const double> micros,
                                                      size_t first) {
  std::pair<size_t, std::string_view> best{0, {}};
  for (const CodingRow& row : CodingRows()) {
    size_t end = 0;
    if (MatchFrame(row, micros, first, false, &end) && end > best.first) best = {end, row.name};
  }
  return best;
}

std::vector<double> Joined(const std::vector<std::vector<double>>& frames, double pause_us) {
  std::vector<double> micros;
  for (const std::vector<double>& frame : frames) {
    if (!micros.empty()) micros.push_back(pause_us);
    micros.insert(micros.end(), frame.begin(), frame.end());
  }
  return micros;
}

void ExpectAsEveryRow(std::span<const double> micros) {
  for (size_t first = 0; first < micros.size(); first += 2) {
    SCOPED_TRACE(testing::Message() << "from " << first);
    const auto [end, name] = LongestOfEveryRow(micros, first);
    const std::optional<FoundFrame> found = FindFrame(micros, first);
    ASSERT_EQ(found.has_value(), end != 0);
    if (!found) continue;
    EXPECT_EQ(found->end, end);
    EXPECT_EQ(found->recognition.protocol, name);
  }
}

// Every coding's frame between others, with pauses from shorter than some
// codings' own long spaces (Sharp's half space, 43 ms) to longer.
TEST(FrameSearchTest, FindsWhatEveryRowFindsAcrossCodingsAndPauses) {
  std::vector<std::vector<double>> frames;
  for (const Protocol protocol : AllProtocols()) {
    frames.push_back(Received(EncodeFrame(Frame{protocol, 0x15, 0x2A}), 60));
  }
  for (const double pause_us : {2600.0, 9000.0, 30000.0, 45000.0, 120000.0}) {
    SCOPED_TRACE(testing::Message() << "pause " << pause_us);
    ExpectAsEveryRow(Joined(frames, pause_us));
  }
}

// Every coding's frame, and durations drawn from the lengths the codings
// use, each up to 20 % shorter or longer: many rows match a part of them and
// fail late, and spaces longer than nominal still fit.
TEST(FrameSearchTest, FindsWhatEveryRowFindsInDurationsOfCommonLengths) {
  const double lengths[] = {560, 1690, 4500, 9000, 889, 1778, 600, 1200, 2400, 13000, 45000};
  std::mt19937 random(3);
  std::uniform_int_distribution<size_t> pick(0, std::size(lengths) - 1);
  std::uniform_real_distribution<double> off(0.8, 1.2);
  std::vector<double> micros;
  for (const Protocol protocol : AllProtocols()) {
    for (const double us : Received(EncodeFrame(Frame{protocol, 0x15, 0x2A}), 0))
      micros.push_back(us * off(random));
    for (int i = 0; i < 41; ++i) micros.push_back(lengths[pick(random)] * off(random));
  }
  ExpectAsEveryRow(micros);
}

// No rule lets a space longer than the reach fit any nominal space up to
// the one given after any mark up to the one given; one rule lets a space
// just shorter fit.
TEST(FrameSearchTest, NoRuleFitsASpaceBeyondTheReach) {
  struct Case {
    double space_us, mark_us, unit_us;
  };
  for (const Case c : {Case{4500, 9000, 562.5}, Case{889, 889, 889}, Case{100, 3000, 50}}) {
    const double reach = LongestFittingSpace(c.space_us, c.mark_us, c.unit_us);
    const double beyond = reach + 0.01;
    for (double space = c.space_us / 8; space <= c.space_us; space += c.space_us / 8) {
      EXPECT_FALSE(Fits(beyond, space, false));
      EXPECT_FALSE(FitsHalves(beyond, space, c.unit_us, false));
      for (double mark = c.mark_us / 8; mark <= c.mark_us; mark += c.mark_us / 8) {
        // The shortest measured mark that fits leaves the most to the space.
        const double measured_mark = std::max(0.0, mark * 0.8 - 32);
        ASSERT_TRUE(measured_mark == 0 || Fits(measured_mark, mark, true));
        EXPECT_FALSE(FitsPeriod(beyond + measured_mark, space + mark));
      }
    }
    const double within = reach - 0.01;
    EXPECT_TRUE(Fits(within, c.space_us, false) ||
                FitsHalves(within, c.space_us, c.unit_us, false) ||
                FitsPeriod(within + std::max(0.0, c.mark_us * 0.8 - 32), c.space_us + c.mark_us));
  }
}

// A row's reach follows from its longest space and mark once neighbours of
// one level merge, across symbols and fixed stretches alike.
TEST(FrameSearchTest, ReachOfARowMergesNeighbouringStretches) {
  struct Case {
    const char* row;
    double space_units, mark_units;
  };
  // NEC: the leader; RC5x: a bit's half, the pause, the next bit's half;
  // RC6: the trailer's double half after a bit's half.
  for (const Case c : {Case{"NEC", 8, 16}, Case{"RC5x", 6, 2}, Case{"RC6", 3, 6}}) {
    SCOPED_TRACE(c.row);
    const CodingRow& row = *RowNamed(c.row);
    EXPECT_DOUBLE_EQ(
        UnrolledOf(row).space_reach_us,
        LongestFittingSpace(c.space_units * row.unit_us, c.mark_units * row.unit_us, row.unit_us));
  }
}

}  // namespace
}  // namespace remotes
