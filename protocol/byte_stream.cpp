/*
 * Converts times to counts and restart values, and counts to bytes. IdleMicros reads back the low
 * byte that RestartValue fills.
 */
#include "protocol/byte_stream.h"

#include <algorithm>

namespace protocol {

int64_t CountOf(Nanos t) {
  const int64_t shifted = t.count() - kTimeOffsetNanoseconds;
  const int64_t unit = kCountTime.count();
  // Round half up, also below zero.
  const int64_t doubled = 2 * shifted + unit;
  const int64_t twice_unit = 2 * unit;
  // Integer division truncates toward zero, so a negative numerator is enlarged first to get the
  // floor: -1 gives -1, not 0.
  return doubled >= 0 ? doubled / twice_unit : -((-doubled + twice_unit - 1) / twice_unit);
}

double IdleMicros(uint16_t restart) {
  return static_cast<double>((restart & 0xFF) * kCountsPerIdleUnit) * kMicrosecondsPerCount;
}

uint16_t RestartValue(std::optional<Nanos> idle) {
  int64_t units = kLongestIdle;
  if (idle) {
    // Part of a unit is dropped, and longer times stay at kLongestIdle.
    units = std::clamp<int64_t>(idle->count() / kIdleUnit.count(), 0, kLongestIdle);
  }
  return static_cast<uint16_t>(kRestartHighByte << 8 | units);
}

std::vector<uint8_t> EncodeCounts(std::span<const uint16_t> counts) {
  std::vector<uint8_t> bytes;
  bytes.reserve(counts.size() * 2);
  for (const uint16_t count : counts) {
    bytes.push_back(static_cast<uint8_t>(count >> 8));
    bytes.push_back(static_cast<uint8_t>(count & 0xFF));
  }
  return bytes;
}

}  // namespace protocol
