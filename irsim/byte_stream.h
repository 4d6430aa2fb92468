#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/line_protocol.h"

using Nanos = std::chrono::nanoseconds;

// The microcontroller's timer counts in units of 32 us; irdump shows a count c
// as c x 32 - 3.2 us.
inline constexpr Nanos kCountTime{kNanosecondsPerCount};

// A count whose high byte is 255 reads as a restart value, so no duration may
// come out above this.
inline constexpr uint16_t kLongestDuration = 0xFEFF;

// The restart value's low byte is the idle time in units of 256 counts
// (8.192 ms), at most 240: irdump adds 2 to the value it stores first, and
// classifies it with that value plus the tolerance taken modulo 65536; kept
// below the top, the restart value keeps its own token index for tolerances
// up to 13 counts instead of wrapping round to the shortest token.
inline constexpr Nanos kIdleUnit = kCountTime * kCountsPerIdleUnit;
inline constexpr uint8_t kLongestIdle = 240;

// The count that irdump shows closest to the time t: round((t + 3.2 us) / 32 us).
// Negative times give negative counts; callers check the range.
int64_t CountOf(Nanos t);

// The restart value that starts a transmission after `idle` without signal;
// no idle time (nothing sent before) counts as the longest.
uint16_t RestartValue(std::optional<Nanos> idle);

// Two bytes per count, high byte first.
std::vector<uint8_t> EncodeCounts(std::span<const uint16_t> counts);
