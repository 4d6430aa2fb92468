#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/analysis.h"

namespace analysis {

namespace {

// A token's threshold: its length plus the tolerance, modulo 65536.
uint16_t Threshold(uint16_t token_length, int32_t tolerance) {
  return static_cast<uint16_t>(token_length + static_cast<uint32_t>(tolerance));
}

// Index of the first of the ascending `maxima` that lies above `duration`,
// maxima.size() when none does. Branch-free: its steps do not depend on the
// data, so the processor mispredicts none of them.
size_t FirstAbove(std::span<const uint16_t> maxima, uint16_t duration) {
  const uint16_t* base = maxima.data();
  size_t left = maxima.size();
  while (left > 1) {
    const size_t half = left / 2;
    base += static_cast<size_t>(base[half - 1] <= duration) * half;
    left -= half;
  }
  return static_cast<size_t>(base - maxima.data()) + (*base <= duration ? 1 : 0);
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
  const std::span<const uint16_t> maxima(running_max.data(), candidates);
  // Entries 0 to PulseCount; the one past a full table does not exist.
  const int32_t last = std::min(tables.PulseCount, kPulseTableSize - 1);
  for (int32_t i = 0; i <= last; ++i) {
    const size_t token = FirstAbove(maxima, tables.PulseTable[i]);
    if (token < maxima.size()) {
      tables.TokenIndexTable[i] = static_cast<uint8_t>(token);
    }
  }
}

}  // namespace analysis
