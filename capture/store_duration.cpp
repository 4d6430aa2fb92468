#include "capture/store_duration.h"

#include "protocol/line_protocol.h"

namespace {

uint16_t CorrectedCount(uint16_t count, int32_t index) {
  const int parity = index & 1;
  return static_cast<uint16_t>(parity == 0 ? count + 2 : count - 4);
}

}  // namespace

void StoreDuration(ProgramTables& tables, CountCorrection correction, uint8_t high_byte,
                   uint8_t low_byte) {
  if (high_byte == kRestartHighByte) tables.PulseCount = 0;
  if (tables.PulseCount >= kPulseTableSize) return;
  const auto count = static_cast<uint16_t>(high_byte * 256 + low_byte);
  tables.PulseTable[tables.PulseCount] =
      correction == CountCorrection::ByPosition ? CorrectedCount(count, tables.PulseCount) : count;
  ++tables.PulseCount;
}
