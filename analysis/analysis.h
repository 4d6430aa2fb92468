#pragma once

#include "analysis/program_tables.h"

namespace analysis {

// The pulse analysis after each capture. The main loop resets PulseCount,
// ConsumedCount and TokenCount to 0 before a capture, then calls
// ClusterPulses and, after the token table view, ClassifyPulses. A PulseCount
// beyond the table is taken as a full table; a negative one clusters like no
// duration at all and classifies no entry. Nothing reads or writes outside a
// table.

// Sorts SortedTable entries 0 to PulseCount - 1 ascending.
void SortPulses(ProgramTables& tables);

// One clustering pass. The durations not yet taken are SortedTable entries
// ConsumedCount to PulseCount - 1, ascending; the pass scans the first
// RestCount of them (the caller sets RestCount), takes those inside the window
// (anchor - Tolerance, anchor + 2 * Tolerance) around the smallest one, adds
// them to ConsumedCount and appends their rounded mean (0 when none) to
// TokenTable, TokenCount counting modulo 256. The window is computed exactly:
// a Tolerance of 0 or less takes nothing, and one too large for 32 bits takes
// everything scanned.
void ClusterPass(ProgramTables& tables);

// The whole clustering of one capture: copies PulseTable into SortedTable,
// sorts it, runs passes until at most one duration is left (or a pass takes
// nothing, which only a Tolerance of 0 or less allows) and stores PulseTable
// entry 0 one past the last token.
void ClusterPulses(ProgramTables& tables);

// Gives each PulseTable entry 0 to PulseCount the first token k (0 to
// TokenCount, the entry past the last token included) with
// entry < (TokenTable[k] + Tolerance) mod 65536; an entry that matches none
// keeps its old index. The entry past a full table does not exist and is
// skipped.
void ClassifyPulses(ProgramTables& tables);

}  // namespace analysis
