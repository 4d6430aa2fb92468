#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/program_tables.h"

namespace exports {

// The capture that irdump or irdump-fixtol wrote into "IR_Dump.asm": the
// listing Ir_Werte as the program stored it, and what the file tells of the
// program that wrote it.
struct TableListing {
  bool corrected = false;  // irdump: +2 at even, -4 at odd positions; irdump-fixtol: as received
  int32_t tolerance = analysis::kFixedTolerance;  // irdump-fixtol's is fixed
  std::vector<uint16_t> stored;
  std::string error;  // "file:line: what"; empty when read
};

// Whether the text is a table file at all: it has the label Ir_Werte.
bool IsTableFile(std::string_view text);

TableListing ReadTableListing(std::string_view text, std::string_view file_name);

// The counts as the measuring microcontroller sent them: irdump's storage
// correction undone (entry 0 is the restart value, at an even position).
std::vector<uint16_t> ReceivedCounts(const TableListing& listing);

// What irdump stores of a received stream: each entry corrected by its
// position counted from the last restart value.
std::vector<uint16_t> StoredByIrdump(const std::vector<uint16_t>& received);

}  // namespace exports
