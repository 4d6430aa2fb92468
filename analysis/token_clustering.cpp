#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "analysis/analysis.h"

namespace analysis {

namespace {

// Number of captured durations that the table holds.
int32_t DurationsInTable(int32_t pulse_count) {
  return std::clamp(pulse_count, 0, kPulseTableSize);
}

// PulseCount - ConsumedCount - 1: how many durations the next pass scans. In
// 64 bits, and saturated, so that no value of the counters can overflow.
int32_t DurationsToScan(const ProgramTables& tables) {
  const int64_t left =
      int64_t{std::min(tables.PulseCount, kPulseTableSize)} - tables.ConsumedCount - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(left, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Stable distribution of `from` into `to` by the byte at `shift`.
void DistributeByByte(std::span<const uint16_t> from, std::span<uint16_t> to, int shift) {
  std::array<int32_t, 257> start{};
  for (const uint16_t value : from) {
    ++start[((value >> shift) & 0xFF) + 1];
  }
  for (size_t byte = 0; byte < 256; ++byte) {
    start[byte + 1] += start[byte];
  }
  for (const uint16_t value : from) {
    to[start[(value >> shift) & 0xFF]++] = value;
  }
}

// sum / count rounded to the nearest integer, a tie going to the even one;
// 0 when nothing was taken. The durations are unsigned, so the sum is too.
uint16_t RoundedMean(int64_t sum, int64_t count) {
  if (count == 0) {
    return 0;
  }
  int64_t mean = sum / count;
  const int64_t twice_rest = 2 * (sum % count);
  if (twice_rest > count || (twice_rest == count && mean % 2 != 0)) {
    ++mean;
  }
  return static_cast<uint16_t>(mean);
}

}  // namespace

void SortPulses(ProgramTables& tables) {
  const std::span<uint16_t> durations(tables.SortedTable.data(),
                                      DurationsInTable(tables.PulseCount));
  // A two-pass radix sort: linear in the count, and the buffer is only 20 KB.
  std::array<uint16_t, kPulseTableSize> buffer;
  const std::span<uint16_t> scratch(buffer.data(), durations.size());
  DistributeByByte(durations, scratch, 0);
  DistributeByByte(scratch, durations, 8);
}

void ClusterPass(ProgramTables& tables) {
  const int64_t first = tables.ConsumedCount;
  const int64_t end = std::min<int64_t>(first + tables.RestCount, kPulseTableSize);
  int64_t sum = 0;
  int32_t taken = 0;
  if (first >= 0 && first < end) {
    const int64_t anchor = tables.SortedTable[first];
    const int64_t lower = anchor - tables.Tolerance;
    const int64_t upper = anchor + 2 * int64_t{tables.Tolerance};
    // The durations ascend from the anchor on. With a tolerance of 1 or more
    // every one of them lies above the lower bound, so those inside the window
    // are a run from the anchor; with 0 or less the window is empty and the
    // anchor already fails. Either way the scan can stop at the first miss.
    for (int64_t j = first; j < end; ++j) {
      const int64_t duration = tables.SortedTable[j];
      if (duration <= lower || duration >= upper) {
        break;
      }
      sum += duration;
      ++taken;
    }
  }
  tables.ConsumedCount += taken;
  tables.TokenTable[tables.TokenCount] = RoundedMean(sum, taken);
  ++tables.TokenCount;
}

void ClusterPulses(ProgramTables& tables) {
  std::copy_n(tables.PulseTable.begin(), DurationsInTable(tables.PulseCount),
              tables.SortedTable.begin());
  SortPulses(tables);
  int32_t consumed_before = 0;
  do {
    tables.RestCount = DurationsToScan(tables);
    consumed_before = tables.ConsumedCount;
    ClusterPass(tables);
    // A pass that takes nothing would be repeated forever unchanged.
  } while (tables.ConsumedCount != consumed_before && DurationsToScan(tables) > 0);
  // The first captured duration, usually the restart value, one past the
  // last token.
  tables.TokenTable[tables.TokenCount] = tables.PulseTable[0];
}

}  // namespace analysis
