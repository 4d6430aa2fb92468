#pragma once

#include <string>

#include "analysis/program_tables.h"
#include "screen/print/print_device.h"

enum class TableFileResult { Written, OpenFailed, WriteFailed };

// Writes the AVR assembler include file of the current capture to `path`
// (the main loop passes "IR_Dump.asm"). Shows nothing on success. Failures
// are reported on `screen` and on standard error; the caller ends the
// program after OpenFailed and goes on with the next capture after WriteFailed.
TableFileResult WriteTableFile(const ProgramTables& tables, Build build, PrintDevice& screen,
                               const std::string& path);
