#pragma once

#include "analysis/program_tables.h"

// Sorts SortedTable entries 0 to PulseCount - 1 ascending.
void SortPulses(ProgramTables& tables);
// One clustering pass: takes the next group of durations from the sorted,
// not yet consumed durations (RestCount of them are scanned) and appends its
// rounded mean to TokenTable.
void ClusterPass(ProgramTables& tables);
// The whole clustering of one capture: copy PulseTable into SortedTable,
// SortPulses, ClusterPass until at most one duration is left, and store
// PulseTable entry 0 one past the last token.
void ClusterPulses(ProgramTables& tables);
// Gives each PulseTable entry 0 to PulseCount its token index.
void ClassifyPulses(ProgramTables& tables);
