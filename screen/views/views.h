#pragma once

#include "analysis/program_tables.h"
#include "screen/text_screen.h"

namespace views {

// The rows of the token table: the tokens (irdump), or the tokens and the
// entry one past the last token (irdump-fixtol).
enum class TokenTableRows { Tokens, TokensAndNextEntry };

// Clears the screen and lists the tokens with their times.
void ShowTokenTable(const analysis::ProgramTables& tables, screen::TextScreen& screen,
                    TokenTableRows rows);
// Prints the token indices of the capture in pairs, with a ruler every 19 pairs.
void ShowPulseSequence(const analysis::ProgramTables& tables, screen::TextScreen& screen);

}  // namespace views
