#pragma once

#include <string>

#include "analysis/program_tables.h"
#include "capture/program_variant.h"
#include "screen/text_screen.h"

// What follows a capture ended by the space bar: clusters and classifies the
// durations, shows the token table and the pulse sequence on `screen` and
// writes the table file. False when the table file could not be created.
bool ShowAndWriteResults(ProgramTables& tables, TextScreen& screen, const ProgramVariant& variant,
                         const std::string& table_file);
