#pragma once

#include "analysis/program_tables.h"
#include "screen/text_screen.h"

// Clears the screen and lists the tokens with their times.
void ShowTokenTable(const ProgramTables& tables, TextScreen& screen, Build build);
// Prints the token indices of the capture in pairs, with a ruler every 19 pairs.
void ShowPulseSequence(const ProgramTables& tables, TextScreen& screen);
