#pragma once

#include <string>

#include "analysis/program_tables.h"
#include "screen/print_device.h"

enum class TableFileResult { Written, OpenFailed, WriteFailed };

// Writes the AVR assembler include file of the current capture. Failures
// are reported on `screen` and on standard error; the caller ends the
// program after OpenFailed.
TableFileResult WriteTableFile(const ProgramTables& tables, Build build, PrintDevice& screen,
                               const std::string& path);
