#include <algorithm>
#include <array>
#include <cstdint>

#include "analysis/analysis.h"

namespace {

// A token's threshold: its length plus the tolerance, modulo 65536.
uint16_t Threshold(uint16_t token_length, int32_t tolerance) {
  return static_cast<uint16_t>(token_length + static_cast<uint32_t>(tolerance));
}

}  // namespace

void ClassifyPulses(ProgramTables& tables) {
  // Wrapped thresholds need not ascend, but their running maxima do, and the
  // first token whose threshold lies above a duration is also the first whose
  // running maximum does. So a binary search over the maxima finds it.
  const int candidates = tables.TokenCount + 1;
  std::array<uint16_t, 256> running_max;
  uint16_t highest = 0;
  for (int k = 0; k < candidates; ++k) {
    highest = std::max(highest, Threshold(tables.TokenTable[k], tables.Tolerance));
    running_max[k] = highest;
  }
  const auto first = running_max.begin();
  const auto end = first + candidates;
  // Entries 0 to PulseCount; the one past a full table does not exist.
  const int32_t last = std::min(tables.PulseCount, kPulseTableSize - 1);
  for (int32_t i = 0; i <= last; ++i) {
    const auto match = std::upper_bound(first, end, tables.PulseTable[i]);
    if (match != end) {
      tables.TokenIndexTable[i] = static_cast<uint8_t>(match - first);
    }
  }
}
