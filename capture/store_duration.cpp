/*
 * Turns one received byte pair into a PulseTable entry and starts the table over at a restart
 * value.
 */
#include "capture/store_duration.h"

#include "export/storage_correction.h"
#include "protocol/line_protocol.h"

namespace capture {

void StoreDuration(analysis::ProgramTables& tables, CountCorrection correction, uint8_t high_byte,
                   uint8_t low_byte) {
  // This comes before the check for a full table, so a restart value still gets in.
  if (high_byte == protocol::kRestartHighByte) tables.PulseCount = 0;
  if (tables.PulseCount >= analysis::kPulseTableSize) return;
  const auto count = static_cast<uint16_t>(high_byte * 256 + low_byte);
  tables.PulseTable[tables.PulseCount] =
      correction == CountCorrection::ByPosition
          ? exports::StoredCount(count, static_cast<size_t>(tables.PulseCount))
          : count;
  ++tables.PulseCount;
}

}  // namespace capture
