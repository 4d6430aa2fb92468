/*
 * Checks which token index each duration gets, and which entries of TokenIndexTable are written at
 * all. One test runs clustering first; the others fill TokenTable, TokenCount and Tolerance by
 * hand, which allows thresholds that clustering would seldom produce. The index table is filled
 * with kStale beforehand, so an entry that classification leaves alone can be told from one that
 * got token 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "support/capture_fixture.h"

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
// No case expects token 9 as a result, so an entry that still holds it was not written.
constexpr uint8_t kStale = 9;  // an index left by an earlier capture

// Clustering gives the tokens 17, 52, 139 and 282 plus the extra entry 65300, hence the thresholds
// 23, 58, 145, 288 and 65306. The restart value therefore gets index 4, which is TokenCount. Entry
// 11 is still 0 in fresh tables and gets token 0.
TEST(PulseClassification, RemoteControlCapture) {
  auto tables = FreshTables();
  LoadCapture(*tables, {65300, 282, 139, 17, 18, 17, 52, 18, 16, 53, 17}, 6);
  tables->TokenIndexTable.fill(kStale);
  analysis::ClusterPulses(*tables);
  analysis::ClassifyPulses(*tables);
  // Entry 11, one past the capture, is classified too; entry 12 is not.
  EXPECT_EQ(
      std::vector<uint8_t>(tables->TokenIndexTable.begin(), tables->TokenIndexTable.begin() + 13),
      (std::vector<uint8_t>{4, 3, 2, 0, 0, 0, 1, 0, 0, 1, 0, 0, kStale}));
}

struct ClassifyCase {
  std::string name;
  std::vector<uint16_t> token_table;  // entries 0 onwards
  uint8_t token_count;
  int32_t tolerance;
  std::vector<uint16_t> durations;  // PulseTable entries 0 to PulseCount
  std::vector<uint8_t> indices;
};

class ClassifyCases : public testing::TestWithParam<ClassifyCase> {};

// Takes the last duration of a case as the entry one past the capture, since classification
// includes entry PulseCount.
TEST_P(ClassifyCases, IndicesOfEveryEntry) {
  const ClassifyCase& c = GetParam();
  auto tables = FreshTables();
  std::copy(c.token_table.begin(), c.token_table.end(), tables->TokenTable.begin());
  tables->TokenCount = c.token_count;
  tables->Tolerance = c.tolerance;
  std::copy(c.durations.begin(), c.durations.end(), tables->PulseTable.begin());
  tables->PulseCount = static_cast<int32_t>(c.durations.size()) - 1;
  tables->TokenIndexTable.fill(kStale);
  analysis::ClassifyPulses(*tables);
  EXPECT_EQ(std::vector<uint8_t>(tables->TokenIndexTable.begin(),
                                 tables->TokenIndexTable.begin() + c.indices.size()),
            c.indices);
  // The first entry after PulseCount must stay untouched.
  EXPECT_EQ(tables->TokenIndexTable[c.durations.size()], kStale);
}

// Marks a duration in the table below that lies under no threshold.
constexpr uint8_t S = kStale;

// An index is the first k whose threshold is strictly above the duration. In UnorderedThresholds
// 606 is not below 606 or 5, so it goes on to 1006 and gets 3. Only the low 16 bits of the
// tolerance count: those of kInt32Max are 65535, turning length 10 into threshold 9, and those of
// kInt32Min are 0, leaving it at 10. The names become test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ClassifyCases,
    testing::Values(
        // Thresholds 23 and 46: reaching one moves on to the next.
        ClassifyCase{"ThresholdItselfGoesOn", {17, 40}, 1, 6, {22, 23, 45, 46}, {0, 1, 1, S}},
        // Entry 1 lies past TokenCount and is no candidate.
        ClassifyCase{"TokenCountZeroTriesEntryZeroOnly", {50, 1000}, 0, 6, {55, 56, 5}, {0, S, 0}},
        ClassifyCase{"RestartValueGetsTokenCount", {17, 65300}, 1, 6, {65300, 17}, {1, 0}},
        // 65535 + 6 wraps to 5, below the restart value itself.
        ClassifyCase{
            "WrappedThresholdMissesRestartValue", {17, 65535}, 1, 6, {65535, 3, 30}, {S, 0, S}},
        // Thresholds 26, 606, 5, 1006: not ascending, the first one above wins.
        ClassifyCase{"UnorderedThresholds",
                     {20, 600, 65535, 1000},
                     3,
                     6,
                     {100, 3, 700, 2000, 605, 606},
                     {1, 0, 3, S, 1, 3}},
        // Thresholds (length + T) mod 65536 without overflow: length - 1 and length.
        ClassifyCase{"LargestTolerance", {10, 20}, 1, kInt32Max, {8, 9, 19}, {0, 1, S}},
        ClassifyCase{"SmallestTolerance", {10, 20}, 1, kInt32Min, {9, 10, 20}, {0, 1, S}}),
    [](const auto& test) { return test.param.name; });

// Entries 0 to PulseCount are classified, but never past the table.
TEST(PulseClassification, PulseCountLimitsTheEntriesWritten) {
  struct Case {
    int32_t pulse_count;
    int written;
  };
  // The number written is PulseCount + 1, held between 0 and the table size: -1 writes nothing, 0
  // writes one entry, and both 10000 and 10001 write all 10001.
  for (const Case c : {Case{kInt32Min, 0}, Case{-1, 0}, Case{0, 1}, Case{5000, 5001},
                       Case{analysis::kPulseTableSize - 1, analysis::kPulseTableSize},
                       Case{analysis::kPulseTableSize, analysis::kPulseTableSize},
                       Case{kInt32Max, analysis::kPulseTableSize}}) {
    SCOPED_TRACE(c.pulse_count);
    auto tables = FreshTables();
    // Every duration lies below the first threshold, 17 + 6 = 23, so each classified entry becomes
    // 0.
    tables->PulseTable.fill(5);
    tables->TokenTable[0] = 17;
    tables->TokenTable[1] = 60000;
    tables->TokenCount = 1;
    tables->Tolerance = 6;
    tables->PulseCount = c.pulse_count;
    tables->TokenIndexTable.fill(kStale);
    analysis::ClassifyPulses(*tables);
    const auto& indices = tables->TokenIndexTable;
    EXPECT_EQ(std::count(indices.begin(), indices.begin() + c.written, 0), c.written);
    EXPECT_EQ(std::count(indices.begin() + c.written, indices.end(), kStale),
              analysis::kPulseTableSize - c.written);
    // The limit applies to the loop only; the inputs keep their values, even a PulseCount out of
    // range.
    EXPECT_EQ(tables->Tolerance, 6);
    EXPECT_EQ(tables->PulseCount, c.pulse_count);
  }
}

}  // namespace
