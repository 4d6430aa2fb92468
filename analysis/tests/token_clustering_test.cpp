/*
 * Checks the tokens and counters that clustering leaves behind, from ordinary captures to extreme
 * tolerances and pulse counts. Each test loads PulseTable and the counters, runs ClusterPulses and
 * reads TokenTable up to the extra entry that holds the first captured duration. The expected
 * values follow from two habits of the passes: the largest remaining duration is not scanned, and
 * at least one pass runs even for an empty capture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "support/capture_fixture.h"

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// TokenTable entries 0 to TokenCount, the extra entry included.
std::vector<uint16_t> TokensWithExtra(const analysis::ProgramTables& tables) {
  // After TokenCount has wrapped this covers only the entries up to the counter, so the wrap test
  // reads the table itself.
  return {tables.TokenTable.begin(), tables.TokenTable.begin() + tables.TokenCount + 1};
}

// Four passes scan 10, 4, 2 and 1 durations. The first takes 16 to 18 (sum 103, six values, mean
// 17), the second 52 and 53 (52.5, a tie that goes to the even 52), then 139 and 282 stand alone.
// 65300 is left over and enters only as the extra entry.
TEST(TokenClustering, RemoteControlCapture) {
  auto tables = FreshTables();
  LoadCapture(*tables, {65300, 282, 139, 17, 18, 17, 52, 18, 16, 53, 17}, 6);
  analysis::ClusterPulses(*tables);
  EXPECT_EQ(tables->TokenCount, 4);
  EXPECT_EQ(TokensWithExtra(*tables), (std::vector<uint16_t>{17, 52, 139, 282, 65300}));
  EXPECT_EQ(tables->ConsumedCount, 10);
  EXPECT_EQ(tables->RestCount, 1);
}

struct ClusterCase {
  std::string name;
  std::vector<uint16_t> durations;
  int32_t tolerance;
  std::vector<uint16_t> tokens_with_extra;
  int32_t consumed;
  // RestCount as set before the last pass, not what is left after it: two durations give 1
  // although one pass has taken that one.
  int32_t rest;
};

class ClusterCases : public testing::TestWithParam<ClusterCase> {};

TEST_P(ClusterCases, TokensAndCounters) {
  const ClusterCase& c = GetParam();
  auto tables = FreshTables();
  // LoadCapture overwrites this unless the capture is empty, so only NoDurationKeepsOldFirstEntry
  // finds 77 as its extra entry.
  tables->PulseTable[0] = 77;  // left by an earlier capture
  LoadCapture(*tables, c.durations, c.tolerance);
  analysis::ClusterPulses(*tables);
  EXPECT_EQ(TokensWithExtra(*tables), c.tokens_with_extra);
  EXPECT_EQ(tables->ConsumedCount, c.consumed);
  EXPECT_EQ(tables->RestCount, c.rest);
}

// In LargestNeverJoins 14 lies inside the window (4, 22) around 10, but only two of the three
// durations are scanned, so the token is the mean of 10 and 12. In WindowEdge the passes scan 3
// and then 1, which is why the last RestCount is 1. With no or one duration the single pass takes
// nothing and appends a token of 0.
INSTANTIATE_TEST_SUITE_P(
    Captures, ClusterCases,
    testing::Values(ClusterCase{"NoDurationKeepsOldFirstEntry", {}, 6, {0, 77}, 0, -1},
                    ClusterCase{"OneDurationMakesZeroToken", {500}, 6, {0, 500}, 0, 0},
                    ClusterCase{"TwoDurationsTakeTheSmaller", {900, 300}, 6, {300, 900}, 1, 1},
                    ClusterCase{
                        "EqualDurationsLeaveOneOver", {40, 40, 40, 40, 40}, 6, {40, 40}, 4, 4},
                    // Anchor 100, T 6: 111 joins, 112 starts the next token; 105.5 rounds to 106.
                    ClusterCase{"WindowEdge", {999, 100, 111, 112}, 6, {106, 112, 999}, 3, 1},
                    ClusterCase{"TieRoundsDownToEven", {900, 52, 53}, 6, {52, 900}, 2, 2},
                    ClusterCase{"TieRoundsUpToEven", {900, 53, 54}, 6, {54, 900}, 2, 2},
                    ClusterCase{"MeanRoundsToNearest", {900, 17, 18, 18}, 6, {18, 900}, 3, 3},
                    ClusterCase{"LargestNeverJoins", {10, 12, 14}, 6, {11, 10}, 2, 2}),
    [](const auto& test) { return test.param.name; });

// With T = 1 and durations two counts apart every pass takes one duration.
// TokenCount wraps after 256 tokens, later tokens overwrite the first ones,
// and the extra entry lands wherever TokenCount stopped (entry 0 after
// exactly 256 passes).
TEST(TokenClustering, TokenCountWrapsAfter256Tokens) {
  // 257 durations make exactly 256 passes and bring TokenCount back to 0; 300 make 299 and stop it
  // at 43.
  for (const int count : {257, 300}) {
    SCOPED_TRACE(count);
    std::vector<uint16_t> durations;
    // Descending order puts the largest duration first, so the one that no pass takes is also the
    // extra entry.
    for (int i = count - 1; i >= 0; --i) {
      durations.push_back(static_cast<uint16_t>(1000 + 2 * i));
    }
    auto tables = FreshTables();
    tables->TokenTable[256] = 4321;
    LoadCapture(*tables, durations, 1);
    analysis::ClusterPulses(*tables);

    const int passes = count - 1;
    EXPECT_EQ(tables->TokenCount, passes % 256);
    std::vector<uint16_t> expected(256);
    for (int pass = 0; pass < passes; ++pass) {
      // With 300 durations pass 256 replaces the token 1000 in entry 0 by 1512.
      expected[pass % 256] = static_cast<uint16_t>(1000 + 2 * pass);
    }
    // Must follow the loop, because the extra entry is stored last and overwrites an older token:
    // 1598 replaces 1086 in entry 43.
    expected[passes % 256] = durations[0];
    EXPECT_EQ(std::vector<uint16_t>(tables->TokenTable.begin(), tables->TokenTable.begin() + 256),
              expected);
    EXPECT_EQ(tables->TokenTable[256], 4321) << "only entries 0 to 255 are written";
    EXPECT_EQ(tables->ConsumedCount, passes);
  }
}

// The first capture leaves 10, 30, 50, 70 and the extra 900 in entries 0 to 4. The second writes
// only entries 0 to 2, so 70 and 900 survive.
TEST(TokenClustering, EntriesPastTheExtraEntryKeepAnEarlierCapture) {
  auto tables = FreshTables();
  LoadCapture(*tables, {900, 10, 30, 50, 70}, 1);
  analysis::ClusterPulses(*tables);
  LoadCapture(*tables, {5000, 100, 4000}, 6);
  analysis::ClusterPulses(*tables);
  EXPECT_EQ(tables->TokenCount, 2);
  EXPECT_EQ(std::vector<uint16_t>(tables->TokenTable.begin(), tables->TokenTable.begin() + 6),
            (std::vector<uint16_t>{100, 4000, 5000, 70, 900, 0}));
}

// A window that holds nothing would make every pass the same; the clustering
// stops after the first one. Fewer than two durations end there anyway.
TEST(TokenClustering, ToleranceOfZeroOrLessRunsOnePassThatTakesNothing) {
  const std::vector<uint16_t> all = {700, 300, 300, 500, 100};
  // At 0 both bounds equal the anchor, which then lies outside. kInt32Min would overflow if the
  // bounds were computed in 32 bits.
  for (const int32_t tolerance : {0, -1, -6, kInt32Min}) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{5}}) {
      SCOPED_TRACE(testing::Message() << "T " << tolerance << ", n " << count);
      auto tables = FreshTables();
      LoadCapture(*tables, std::vector<uint16_t>(all.begin(), all.begin() + count), tolerance);
      analysis::ClusterPulses(*tables);
      EXPECT_EQ(tables->TokenCount, 1);
      // A pass that takes nothing still appends a token, the mean 0.
      EXPECT_EQ(tables->TokenTable[0], 0);
      EXPECT_EQ(tables->TokenTable[1], tables->PulseTable[0]);
      EXPECT_EQ(tables->TokenTable[2], 0);
      EXPECT_EQ(tables->ConsumedCount, 0);
      EXPECT_EQ(tables->RestCount, static_cast<int32_t>(count) - 1);
    }
  }
}

// The window is computed without overflow: a tolerance beyond the 16-bit
// range takes every scanned duration, however large it is.
TEST(TokenClustering, HugeToleranceTakesAllButTheLargestInOnePass) {
  // Twice 1 << 30 no longer fits 32 bits, so the last two values depend on the 64-bit window.
  for (const int32_t tolerance : {70000, 1 << 30, kInt32Max}) {
    SCOPED_TRACE(tolerance);
    auto tables = FreshTables();
    LoadCapture(*tables, {700, 300, 65535, 500, 0}, tolerance);
    analysis::ClusterPulses(*tables);
    // The mean of 0, 300, 500 and 700 is 1500 / 4 = 375. 65535 is the largest and stays unscanned;
    // 700 comes from entry 0.
    EXPECT_EQ(TokensWithExtra(*tables), (std::vector<uint16_t>{375, 700}));
    EXPECT_EQ(tables->ConsumedCount, 4);
    EXPECT_EQ(tables->RestCount, 4);
  }
}

// The durations are 17, 35, 53 and 280, more than one window apart at T = 6, so a full table gives
// four tokens.
TEST(TokenClustering, PulseCountBeyondTheTableCountsAsAFullTable) {
  auto full = FreshTables();
  for (int i = 0; i < analysis::kPulseTableSize; ++i) {
    full->PulseTable[i] = static_cast<uint16_t>(i % 7 == 0 ? 280 : 17 + i % 3 * 18);
  }
  full->PulseCount = analysis::kPulseTableSize;
  full->Tolerance = 6;
  // Copied before clustering, so both sets start from the same durations and counters.
  auto beyond = std::make_unique<analysis::ProgramTables>(*full);
  analysis::ClusterPulses(*full);
  ASSERT_EQ(full->TokenCount, 4);

  for (const int32_t count : {analysis::kPulseTableSize + 1, kInt32Max}) {
    SCOPED_TRACE(count);
    beyond->PulseCount = count;
    beyond->ConsumedCount = 0;
    beyond->TokenCount = 0;
    analysis::ClusterPulses(*beyond);
    // The limit is applied while reading; the stored PulseCount is not corrected.
    EXPECT_EQ(beyond->PulseCount, count);
    EXPECT_EQ(TokensWithExtra(*beyond), TokensWithExtra(*full));
    EXPECT_EQ(beyond->ConsumedCount, full->ConsumedCount);
    EXPECT_EQ(beyond->RestCount, full->RestCount);
  }
}

// One pass still runs: it finds nothing to scan and appends 0, and the first PulseTable entry
// follows as the extra one. The 55 in SortedTable would show up as a token if the pass took an
// anchor anyway.
TEST(TokenClustering, NegativePulseCountClustersNothing) {
  for (const int32_t count : {-1, kInt32Min}) {
    SCOPED_TRACE(count);
    auto tables = FreshTables();
    tables->PulseTable[0] = 65300;
    tables->SortedTable[0] = 55;
    tables->PulseCount = count;
    tables->Tolerance = 6;
    analysis::ClusterPulses(*tables);
    EXPECT_EQ(TokensWithExtra(*tables), (std::vector<uint16_t>{0, 65300}));
    EXPECT_EQ(tables->SortedTable[0], 55) << "nothing is copied";
    EXPECT_EQ(tables->ConsumedCount, 0);
    // PulseCount - ConsumedCount - 1 is -2 for -1, but for kInt32Min it would fall one below the
    // 32-bit range.
    EXPECT_EQ(tables->RestCount, count == -1 ? -2 : kInt32Min) << "saturates, never wraps";
  }
}

}  // namespace
