/*
 * Feeds random captures to the shipped analysis and to the literal reference and checks that both
 * leave the same results. For each capture CaptureSequence draws one set of durations and one
 * tolerance, loads them into two sets of tables, clusters and then classifies each set, and
 * compares them. The tables live as long as the sequence, so leftovers of earlier captures are
 * part of the input. The seeds are fixed, so a failing sequence repeats with the same standard
 * library.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "analysis/analysis.h"
#include "support/capture_fixture.h"
#include "support/literal_analysis.h"

namespace {

// AnyShape casts a draw from 0 to 4 to this type, so its upper bound must follow the number of
// enumerators.
enum class Shape { kClustered, kUniform, kEqual, kSpaced, kNearTop };

// Both ends are included, and low must not exceed high.
int Draw(std::mt19937& rng, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(rng);
}

// A few nominal lengths with jitter, as a remote control sends them.
std::vector<uint16_t> Clustered(std::mt19937& rng, int count) {
  std::vector<int> nominal(Draw(rng, 1, 6));
  for (int& length : nominal) {
    length = Draw(rng, 5, 3000);
  }
  std::vector<uint16_t> durations(count);
  for (uint16_t& duration : durations) {
    const int length = nominal[Draw(rng, 0, static_cast<int>(nominal.size()) - 1)];
    duration = static_cast<uint16_t>(std::max(0, length + Draw(rng, -4, 4)));
  }
  return durations;
}

// Distinct durations two or three counts apart, shuffled: with T = 1 every
// pass takes one, so more than 256 of them wrap TokenCount.
std::vector<uint16_t> Spaced(std::mt19937& rng, int count) {
  std::vector<uint16_t> durations(count);
  int next = Draw(rng, 0, 200);
  for (uint16_t& duration : durations) {
    // Even a full table stays within 16 bits: the largest possible value is 200 + 3 * 10000 =
    // 30200, which is also below every restart value.
    duration = static_cast<uint16_t>(next);
    next += Draw(rng, 2, 3);
  }
  std::shuffle(durations.begin(), durations.end(), rng);
  return durations;
}

std::vector<uint16_t> MakeDurations(std::mt19937& rng, Shape shape, int count) {
  switch (shape) {
    case Shape::kClustered:
      return Clustered(rng, count);
    case Shape::kSpaced:
      return Spaced(rng, count);
    case Shape::kEqual:
      return std::vector<uint16_t>(count, static_cast<uint16_t>(Draw(rng, 0, 65535)));
    // Lengths near 65535 make thresholds wrap: with T = 6 a token of 65535 gets threshold 5. The
    // one draw in four from 0 to 40 supplies durations that can fall below such a threshold.
    case Shape::kNearTop: {
      std::vector<uint16_t> durations(count);
      for (uint16_t& duration : durations) {
        duration = static_cast<uint16_t>(Draw(rng, 0, 3) == 0 ? Draw(rng, 0, 40)
                                                              : Draw(rng, 65480, 65535));
      }
      return durations;
    }
    case Shape::kUniform:
      break;
  }
  std::vector<uint16_t> durations(count);
  for (uint16_t& duration : durations) {
    duration = static_cast<uint16_t>(Draw(rng, 0, 65535));
  }
  return durations;
}

// Never below 1, because with two or more durations the literal clustering would not end. Spaced
// durations need exactly 1 so that each pass takes a single one.
int32_t DrawTolerance(std::mt19937& rng, Shape shape) {
  if (shape == Shape::kSpaced) {
    return 1;
  }
  // 100000 takes every scanned duration in one pass, while anchor + 2 * T, at most 265535, still
  // fits the 32-bit arithmetic of the reference.
  const int32_t choices[] = {1, 2, 6, Draw(rng, 1, 400), 100000};
  return choices[Draw(rng, 0, 4)];
}

// Compares whole tables, so a write to an entry that should have kept its old value shows up too.
// The unary plus prints a uint8_t entry as a number instead of a character.
template <typename Table>
testing::AssertionResult SameEntries(const char* name, const Table& shipped, const Table& literal) {
  const auto [at, _] = std::mismatch(shipped.begin(), shipped.end(), literal.begin());
  if (at == shipped.end()) {
    return testing::AssertionSuccess();
  }
  const auto index = at - shipped.begin();
  return testing::AssertionFailure()
         << name << " entry " << index << ": shipped " << +*at << ", literal " << +literal[index];
}

// SortedTable is left out on purpose: the literal passes shift the remaining durations to the
// front, while the shipped ones leave them in place and advance ConsumedCount.
testing::AssertionResult SameAnalysis(const analysis::ProgramTables& shipped,
                                      const analysis::ProgramTables& literal) {
  if (shipped.TokenCount != literal.TokenCount || shipped.ConsumedCount != literal.ConsumedCount ||
      shipped.RestCount != literal.RestCount) {
    return testing::AssertionFailure()
           << "TokenCount " << +shipped.TokenCount << "/" << +literal.TokenCount
           << ", ConsumedCount " << shipped.ConsumedCount << "/" << literal.ConsumedCount
           << ", RestCount " << shipped.RestCount << "/" << literal.RestCount
           << " (shipped/literal)";
  }
  const auto tokens = SameEntries("TokenTable", shipped.TokenTable, literal.TokenTable);
  return tokens ? SameEntries("TokenIndexTable", shipped.TokenIndexTable, literal.TokenIndexTable)
                : tokens;
}

// Runs captures one after the other on the same two sets of tables, as the
// program does, so that every capture meets what the earlier ones left.
class CaptureSequence {
 public:
  explicit CaptureSequence(unsigned seed) : rng_(seed) {}

  // The count may be 0 to kPulseTableSize. Everything random is drawn before the tables are
  // touched, so both sets get identical input.
  void Run(Shape shape, int count) {
    const std::vector<uint16_t> durations = Capture(shape, count);
    const int32_t tolerance = DrawTolerance(rng_, shape);
    // Durations received before a restart value sent the capture back to
    // entry 0 stay behind the new ones.
    const std::vector<uint16_t> before_restart = MakeDurations(
        rng_, Shape::kUniform, std::min(Draw(rng_, 0, 3), analysis::kPulseTableSize - count));
    for (analysis::ProgramTables* tables : {shipped_.get(), literal_.get()}) {
      // Classification also reads entry PulseCount, the first one behind the capture, so these
      // leftovers affect the result. Their number is capped at the room left, which is none for a
      // full table.
      std::copy(before_restart.begin(), before_restart.end(), tables->PulseTable.begin() + count);
      LoadCapture(*tables, durations, tolerance);
    }
    analysis::ClusterPulses(*shipped_);
    analysis::ClassifyPulses(*shipped_);
    LiteralClusterPulses(*literal_);
    LiteralClassifyPulses(*literal_);
    ASSERT_TRUE(SameAnalysis(*shipped_, *literal_))
        << "capture of " << count << ", shape " << static_cast<int>(shape) << ", T " << tolerance;
  }

  Shape AnyShape() { return static_cast<Shape>(Draw(rng_, 0, 4)); }
  int Count(int low, int high) { return Draw(rng_, low, high); }

 private:
  std::vector<uint16_t> Capture(Shape shape, int count) {
    std::vector<uint16_t> durations = MakeDurations(rng_, shape, count);
    // An empty capture has no entry 0 to replace.
    if (count > 0 && Draw(rng_, 0, 1) == 0) {
      durations[0] = static_cast<uint16_t>(Draw(rng_, 0xFF00, 0xFFFF));  // a restart value
    }
    return durations;
  }

  std::mt19937 rng_;
  std::unique_ptr<analysis::ProgramTables> shipped_ = FreshTables();
  std::unique_ptr<analysis::ProgramTables> literal_ = FreshTables();
};

TEST(AnalysisEquivalence, ManySmallCaptures) {
  CaptureSequence sequence(1);
  for (int capture = 0; capture < 1500; ++capture) {
    // Every fourth capture has 0, 1 or 2 durations in turn (captures 0, 4 and 8 give 0, 1 and 2),
    // the sizes at which clustering makes just one pass.
    const int count = capture % 4 == 0 ? capture / 4 % 3 : sequence.Count(3, 90);
    // A failed ASSERT inside Run only leaves Run; this wrapper also ends the test, so later
    // captures do not run on tables that already differ.
    ASSERT_NO_FATAL_FAILURE(sequence.Run(sequence.AnyShape(), count));
  }
}

TEST(AnalysisEquivalence, MediumCapturesWrapTokenCount) {
  CaptureSequence sequence(2);
  for (int capture = 0; capture < 40; ++capture) {
    const Shape shape = capture % 2 == 0 ? Shape::kSpaced : sequence.AnyShape();
    // From 257 spaced durations on there are at least 256 passes, enough to bring TokenCount back
    // to 0 or beyond.
    ASSERT_NO_FATAL_FAILURE(sequence.Run(shape, sequence.Count(257, 1500)));
  }
}

TEST(AnalysisEquivalence, FullTables) {
  CaptureSequence sequence(3);
  // The spaced capture makes 10000 passes and leaves all of the first 256 token entries used for
  // the clustered one.
  for (const Shape shape : {Shape::kSpaced, Shape::kClustered}) {
    ASSERT_NO_FATAL_FAILURE(sequence.Run(shape, analysis::kPulseTableSize));
  }
}

}  // namespace
