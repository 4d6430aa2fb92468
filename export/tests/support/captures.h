#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/program_tables.h"

// Program tables as the analysis leaves them after one capture: the tokens
// in TokenTable, the extra entry right after them, the captured durations in
// PulseTable. Heap-allocated, the tables are large.
std::unique_ptr<analysis::ProgramTables> MakeCapture(int32_t tolerance,
                                                     const std::vector<uint16_t>& tokens,
                                                     uint16_t extra,
                                                     const std::vector<uint16_t>& pulses);

// Eleven durations clustered into four tokens with the tolerance 6.
std::unique_ptr<analysis::ProgramTables> WorkedExampleCapture();
// One frame of an NEC remote control: leader, 32 bits, stop mark.
std::unique_ptr<analysis::ProgramTables> TypicalCapture();
// Every token short: the only long entry of the table line is the restart
// value after them, written as 256 (its high byte plus one).
std::unique_ptr<analysis::ProgramTables> ShortTokensCapture();
// The space bar pressed before any duration arrived, in a fresh program.
std::unique_ptr<analysis::ProgramTables> EmptyCapture();
