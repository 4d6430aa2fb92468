/*
 * Takes one finished capture through analysis, display and export on the same tables, in a fixed
 * order: clustering comes before the token table, classification before the pulse sequence, and
 * the file last.
 */
#include "capture/results.h"

#include "analysis/analysis.h"
#include "screen/views/views.h"

namespace capture {

using namespace screen;
using namespace views;

exports::TableFileOutcome ShowAndWriteResults(analysis::ProgramTables& tables, TextScreen& screen,
                                              const ProgramVariant& variant,
                                              const std::string& table_file) {
  analysis::ClusterPulses(tables);
  ShowTokenTable(tables, screen, variant.token_rows);
  analysis::ClassifyPulses(tables);
  ShowPulseSequence(tables, screen);
  return exports::WriteTableFile(tables, variant.table_file, table_file);
}

}  // namespace capture
