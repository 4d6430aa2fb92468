#pragma once

#include <string>

#include "analysis/program_tables.h"
#include "screen/print/print_device.h"

enum class TableFileResult { Written, OpenFailed, WriteFailed };

// What the file holds around the table: the constant Toleranz and a listing
// guarded by ".ifdef debug" (irdump), or neither (irdump-fixtol).
enum class TableFileForm { Guarded, Plain };

// Writes the AVR assembler include file of the current capture to `path`
// (the main loop passes "IR_Dump.asm"). Shows nothing on success. Failures
// are reported on `screen` and on standard error; the caller ends the
// program after OpenFailed and goes on with the next capture after WriteFailed.
TableFileResult WriteTableFile(const ProgramTables& tables, TableFileForm form, PrintDevice& screen,
                               const std::string& path);
