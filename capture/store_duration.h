#pragma once

#include <cstdint>

#include "analysis/program_tables.h"

namespace capture {

// How a received count is stored: corrected by its position in PulseTable
// (irdump), or as received (irdump-fixtol).
enum class CountCorrection { ByPosition, None };

// Stores the duration of one received byte pair into PulseTable at
// PulseCount and advances PulseCount. A high byte of 255 is a restart value:
// it goes into entry 0 and the durations after it follow from entry 1.
// ByPosition corrects the count by its position (+2 at an even entry, -4 at
// an odd one, wrapping at 16 bits).
// Once all entries are filled, further durations are dropped until the next
// restart value.
void StoreDuration(analysis::ProgramTables& tables, CountCorrection correction, uint8_t high_byte,
                   uint8_t low_byte);

}  // namespace capture
