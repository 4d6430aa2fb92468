/*
 * Runs StoreDuration once per row of a table of cases. Each row sets the count beforehand, sends
 * one raw value as two bytes, and then checks the new count and the whole pulse table, so a write
 * to a wrong entry fails too.
 */
#include "capture/store_duration.h"

#include <gtest/gtest.h>

#include <memory>

#include "analysis/program_tables.h"

namespace {

TEST(StoreDurationTest, PositionCorrectionRestartAndFullTable) {
  // By position, an even index adds 2 and an odd one subtracts 4, in 16 bits: raw 2 at index 3
  // becomes 65534. A high byte of 0xFF goes to entry 0 whatever the count was, even when the table
  // is full.
  const struct {
    const char* name;
    capture::CountCorrection correction;
    int32_t count_before;
    uint16_t raw;
    int32_t stored_at;  // -1: dropped
    uint16_t stored;
    int32_t count_after;
  } cases[] = {
      {"even index +2", capture::CountCorrection::ByPosition, 0, 1000, 0, 1002, 1},
      {"odd index -4", capture::CountCorrection::ByPosition, 1, 1000, 1, 996, 2},
      {"fixtol even", capture::CountCorrection::None, 0, 1000, 0, 1000, 1},
      {"fixtol odd", capture::CountCorrection::None, 1, 1000, 1, 1000, 2},
      {"odd index wraps below 0", capture::CountCorrection::ByPosition, 3, 2, 3, 65534, 4},
      {"odd index wraps at 0", capture::CountCorrection::ByPosition, 5, 0, 5, 65532, 6},
      {"restart 0xFFFF wraps to 1", capture::CountCorrection::ByPosition, 7, 0xFFFF, 0, 1, 1},
      {"restart 0xFFFE wraps to 0", capture::CountCorrection::ByPosition, 2, 0xFFFE, 0, 0, 1},
      {"restart mid capture", capture::CountCorrection::ByPosition, 6, 0xFF14, 0, 0xFF16, 1},
      {"fixtol restart", capture::CountCorrection::None, 6, 0xFF14, 0, 0xFF14, 1},
      {"high byte 254 is no restart", capture::CountCorrection::ByPosition, 6, 0xFE00, 6, 0xFE02,
       7},
      {"last entry", capture::CountCorrection::ByPosition, analysis::kPulseTableSize - 1, 7,
       analysis::kPulseTableSize - 1, 9, analysis::kPulseTableSize},
      {"past a full table", capture::CountCorrection::ByPosition, analysis::kPulseTableSize, 7, -1,
       0, analysis::kPulseTableSize},
      {"restart on a full table", capture::CountCorrection::ByPosition, analysis::kPulseTableSize,
       0xFF00, 0, 0xFF02, 1},
  };
  for (const auto& c : cases) {
    auto tables = std::make_unique<analysis::ProgramTables>();
    // No case stores 0x5555, so an entry that still holds it was not written.
    tables->PulseTable.fill(0x5555);
    tables->PulseCount = c.count_before;
    capture::StoreDuration(*tables, c.correction, static_cast<uint8_t>(c.raw >> 8),
                           static_cast<uint8_t>(c.raw & 0xFF));
    EXPECT_EQ(tables->PulseCount, c.count_after) << c.name;
    for (int32_t i = 0; i < analysis::kPulseTableSize; ++i) {
      // With stored_at at -1 no index matches, so the whole table must be unchanged.
      const uint16_t expected = i == c.stored_at ? c.stored : 0x5555;
      if (tables->PulseTable[i] != expected) {
        ADD_FAILURE() << c.name << ": entry " << i << " is " << tables->PulseTable[i];
        // One wrong entry is enough; going on could report thousands for a single case.
        break;
      }
    }
  }
}

}  // namespace
