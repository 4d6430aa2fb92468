#pragma once

#include <array>
#include <cstdint>

namespace analysis {

// Sizes of the program-wide tables.
inline constexpr int kPulseTableSize = 10001;
inline constexpr int kTokenTableSize = 1001;

// irdump-fixtol's tolerance in counts, fixed for its whole run; also the
// tolerance of a capture that does not carry its own.
inline constexpr int32_t kFixedTolerance = 6;

// The values and tables that the program's procedures share. They are all
// zero when the program starts and are never cleared between captures: each
// capture overwrites only the entries it reaches.
struct ProgramTables {
  std::array<uint16_t, kPulseTableSize> PulseTable{};
  int32_t PulseCount = 0;
  std::array<uint16_t, kPulseTableSize> SortedTable{};
  std::array<uint16_t, kTokenTableSize> TokenTable{};
  uint8_t TokenCount = 0;  // counts modulo 256
  std::array<uint8_t, kPulseTableSize> TokenIndexTable{};
  int32_t Tolerance = 0;
  int32_t ConsumedCount = 0;
  int32_t RestCount = 0;
};

}  // namespace analysis
