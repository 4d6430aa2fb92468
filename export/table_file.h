#pragma once

#include <string>

#include "analysis/program_tables.h"

namespace exports {

enum class TableFileResult { Written, OpenFailed, WriteFailed };

// How the writing went, and what to tell the user when it failed: the
// message for the screen ("ERROR: opening file IR_Dump.asm"), empty when
// written, and the reason when it is known ("a FIFO (named pipe), not a file").
struct TableFileOutcome {
  TableFileResult result = TableFileResult::Written;
  std::string message;
  std::string reason;
};

// What the file holds around the table: the constant Toleranz and a listing
// guarded by ".ifdef debug" (irdump), or neither (irdump-fixtol).
enum class TableFileForm { Guarded, Plain };

// Writes the AVR assembler include file of the current capture to `path`
// (the main loop passes "IR_Dump.asm"). It prints nothing itself: the caller
// reports a failure's message, ends the program after OpenFailed and goes on
// with the next capture after WriteFailed.
TableFileOutcome WriteTableFile(const analysis::ProgramTables& tables, TableFileForm form,
                                const std::string& path);

}  // namespace exports
