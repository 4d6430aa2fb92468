#pragma once

#include <string>

#include "analysis/program_tables.h"
#include "capture/program_variant.h"
#include "export/table_file.h"
#include "screen/text_screen.h"

namespace capture {

// What follows a capture ended by the space bar: clusters and classifies the
// durations, shows the token table and the pulse sequence on `screen` and
// writes the table file, whose outcome it returns for the caller to report.
exports::TableFileOutcome ShowAndWriteResults(analysis::ProgramTables& tables,
                                              screen::TextScreen& screen,
                                              const ProgramVariant& variant,
                                              const std::string& table_file);

}  // namespace capture
