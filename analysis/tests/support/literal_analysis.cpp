/*
 * Plain reference for the analysis: copy and sort the durations, take one token per pass from the
 * front of SortedTable, then search the tokens linearly for each duration. Each pass shifts the
 * rest down, so the next anchor is again entry 0.
 */
#include "support/literal_analysis.h"

#include <cmath>
#include <cstdint>

namespace {

// The quadratic loops index plain pointers so that the transcription stays
// quick enough for the tests in an unoptimised build.
void LiteralSortPulses(analysis::ProgramTables& t) {
  uint16_t* const sorted = t.SortedTable.data();
  // After round i, entry i holds the smallest of entries i onwards: {3, 1, 2} becomes {1, 3, 2},
  // then {1, 2, 3}.
  for (int32_t i = 0; i <= t.PulseCount - 1; ++i) {
    for (int32_t j = i; j <= t.PulseCount - 1; ++j) {
      if (sorted[j] < sorted[i]) {
        const uint16_t exchanged = sorted[j];
        sorted[j] = sorted[i];
        sorted[i] = exchanged;
      }
    }
  }
}

void LiteralClusterPass(analysis::ProgramTables& t) {
  uint16_t* const sorted = t.SortedTable.data();
  // At most 10000 durations of 65535 add up to 655350000, which fits.
  int32_t sum = 0;
  int32_t pass_count = 0;
  const int32_t anchor = sorted[0];
  const int32_t lower = anchor - t.Tolerance;
  const int32_t upper = anchor + 2 * t.Tolerance;
  for (int32_t j = 0; j <= t.RestCount - 1; ++j) {
    const int32_t value = sorted[j];
    if (value < upper && value > lower) {
      pass_count = pass_count + 1;
      t.ConsumedCount = t.ConsumedCount + 1;
      sum = sum + value;
    }
  }
  // A real quotient rounded by the default mode: nearest, ties to even.
  const int32_t mean =
      pass_count == 0 ? 0 : static_cast<int32_t>(std::nearbyint(double(sum) / pass_count));
  t.TokenTable[t.TokenCount] = static_cast<uint16_t>(mean);
  t.TokenCount = static_cast<uint8_t>(t.TokenCount + 1);
  // The durations taken are a run at the front, so shifting by pass_count removes exactly those.
  for (int32_t j = 0; j <= t.PulseCount - t.ConsumedCount - 1; ++j) {
    sorted[j] = sorted[j + pass_count];
  }
}

}  // namespace

void LiteralClusterPulses(analysis::ProgramTables& t) {
  for (int32_t i = 0; i <= t.PulseCount - 1; ++i) {
    t.SortedTable[i] = t.PulseTable[i];
  }
  LiteralSortPulses(t);
  do {
    // The largest remaining duration is never scanned.
    t.RestCount = t.PulseCount - t.ConsumedCount - 1;
    LiteralClusterPass(t);
  } while (t.PulseCount - t.ConsumedCount - 1 > 0);
  t.TokenTable[t.TokenCount] = t.PulseTable[0];
}

void LiteralClassifyPulses(analysis::ProgramTables& t) {
  for (int32_t i = 0; i <= t.PulseCount; ++i) {
    if (i == analysis::kPulseTableSize) {
      break;  // the entry past a full table does not exist
    }
    for (int32_t k = 0; k <= t.TokenCount; ++k) {
      // Narrowing wraps the threshold: 65535 + 6 gives 5.
      const uint16_t threshold = static_cast<uint16_t>(t.TokenTable[k] + t.Tolerance);
      if (t.PulseTable[i] < threshold) {
        t.TokenIndexTable[i] = static_cast<uint8_t>(k);
        break;
      }
    }
  }
}
