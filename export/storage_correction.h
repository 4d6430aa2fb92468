#pragma once

#include <cstddef>
#include <cstdint>

namespace exports {

// irdump stores each received count corrected by its position counted from
// the last restart value: 2 more at an even position, 4 less at an odd one,
// wrapping at 16 bits. irdump-fixtol stores the counts as received.
inline constexpr uint16_t StoredCount(uint16_t received, size_t position) {
  return static_cast<uint16_t>(position % 2 == 0 ? received + 2 : received - 4);
}

// The count as received of one that irdump stored at `position`.
inline constexpr uint16_t ReceivedCount(uint16_t stored, size_t position) {
  return static_cast<uint16_t>(position % 2 == 0 ? stored - 2 : stored + 4);
}

}  // namespace exports
