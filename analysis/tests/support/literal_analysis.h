#pragma once

#include "analysis/program_tables.h"

// A word-for-word transcription of the analysis as it was first written: the
// exchange sort, passes that scan and shift the whole sorted table, and the
// linear search over every token. Slow on purpose; it is the reference that
// the shipped analysis is checked and measured against.
//
// It only works where the original ends and stays in its tables: a Tolerance
// of 1 or more with anchor + 2 * Tolerance inside 32 bits, PulseCount 0 to
// 10001, and ConsumedCount and TokenCount reset as before a capture. With a
// Tolerance of 0 or less and two or more durations it never returns.
void LiteralClusterPulses(analysis::ProgramTables& tables);
void LiteralClassifyPulses(analysis::ProgramTables& tables);
