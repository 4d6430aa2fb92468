#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/line_protocol.h"

// The shorthand of a duration, as the codings' own headers name it too.
using Nanos = std::chrono::nanoseconds;

namespace protocol {

// The microcontroller's timer counts in units of 32 us; irdump shows a count c
// as c x 32 - 3.2 us.
inline constexpr Nanos kCountTime{kNanosecondsPerCount};

// The restart rule's times (see protocol/line_protocol.h).
inline constexpr Nanos kIdleUnit = kCountTime * kCountsPerIdleUnit;
inline constexpr Nanos kIdleThreshold = kCountTime * kIdleThresholdCounts;

// The count that irdump shows closest to the time t: round((t + 3.2 us) / 32 us).
// Negative times give negative counts; callers check the range.
int64_t CountOf(Nanos t);

// The idle time before a transmission that its restart value stands for, in
// microseconds; the largest value stands for that much or more.
double IdleMicros(uint16_t restart);

// The restart value that starts a transmission after `idle` without signal
// (at least kIdleThreshold); no idle time (nothing sent before) counts as the
// longest.
uint16_t RestartValue(std::optional<Nanos> idle);

// Two bytes per count, high byte first.
std::vector<uint8_t> EncodeCounts(std::span<const uint16_t> counts);

}  // namespace protocol
