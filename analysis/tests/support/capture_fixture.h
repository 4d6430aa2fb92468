#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/program_tables.h"

// Tables as at program start; too large for a test's stack under ASan.
inline std::unique_ptr<analysis::ProgramTables> FreshTables() {
  return std::make_unique<analysis::ProgramTables>();
}

// Leaves the tables as the main loop does before the analysis: the durations
// in PulseTable from entry 0, PulseCount their number, ConsumedCount and
// TokenCount reset. Every other entry keeps what earlier captures left.
inline void LoadCapture(analysis::ProgramTables& tables, const std::vector<uint16_t>& durations,
                        int32_t tolerance) {
  std::copy(durations.begin(), durations.end(), tables.PulseTable.begin());
  tables.PulseCount = static_cast<int32_t>(durations.size());
  tables.Tolerance = tolerance;
  tables.ConsumedCount = 0;
  tables.TokenCount = 0;
}
