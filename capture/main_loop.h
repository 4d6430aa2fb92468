#pragma once

#include <string>

#include "analysis/program_tables.h"
#include "capture/program_variant.h"
#include "capture/serial/serial_port.h"
#include "screen/text_screen.h"

inline constexpr char kTableFileName[] = "IR_Dump.asm";

// The program's whole control flow: prompts, captures, analyses, shows the
// results and writes the table file, capture after capture. Returns the
// exit code: 0 after Escape during a capture, -1 when the table file
// cannot be created.
int RunMainLoop(ProgramTables& tables, TextScreen& screen, SerialPort& port,
                const ProgramVariant& variant, const std::string& table_file = kTableFileName);
