#pragma once

#include <chrono>
#include <cstdint>

// The nominal timings of the codings that the encoders build and the
// recognisers look for.

using Nanos = std::chrono::nanoseconds;

// Pulse distance: a leader, then every bit a mark of one length followed by
// a space whose length tells 0 from 1, least significant bit first; a last
// mark ends the frame.
struct PulseDistanceTiming {
  Nanos leader_mark;
  Nanos leader_space;
  Nanos bit_mark;
  Nanos zero_space;
  Nanos one_space;
  int bits;
};

inline constexpr PulseDistanceTiming kNecTiming{Nanos{9'000'000}, Nanos{4'500'000}, Nanos{562'500},
                                                Nanos{562'500},   Nanos{1'687'500}, 32};
inline constexpr Nanos kNecRepeatSpace{2'250'000};
inline constexpr PulseDistanceTiming kSamsungTiming{
    Nanos{4'500'000}, Nanos{4'500'000}, Nanos{562'500}, Nanos{562'500}, Nanos{1'687'500}, 32};
inline constexpr PulseDistanceTiming kKaseikyoTiming{
    Nanos{3'456'000}, Nanos{1'728'000}, Nanos{432'000}, Nanos{432'000}, Nanos{1'296'000}, 48};
inline constexpr PulseDistanceTiming kJvcTiming{Nanos{8'400'000}, Nanos{4'200'000}, Nanos{526'000},
                                                Nanos{526'000},   Nanos{1'574'000}, 16};

// Sony SIRC, pulse width: a leader mark, then every bit a space of one
// length followed by a mark whose length tells 0 from 1.
inline constexpr Nanos kSircLeaderMark{2'400'000};
inline constexpr Nanos kSircSpace{600'000};
inline constexpr Nanos kSircZeroMark{600'000};
inline constexpr Nanos kSircOneMark{1'200'000};

// Biphase: every bit is two halves of opposite level.
inline constexpr Nanos kRc5HalfBit{889'000};
inline constexpr Nanos kRc6Unit{444'444};
inline constexpr int kRc6LeaderMarkUnits = 6;
inline constexpr int kRc6LeaderSpaceUnits = 2;

// Panasonic's vendor code, the usual one of Kaseikyo frames.
inline constexpr uint32_t kPanasonicVendor = 0x2002;
