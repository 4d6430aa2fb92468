#include "capture/results.h"

#include "analysis/analysis.h"
#include "screen/views/views.h"

using namespace screen;
using namespace views;

TableFileOutcome ShowAndWriteResults(ProgramTables& tables, TextScreen& screen,
                                     const ProgramVariant& variant, const std::string& table_file) {
  ClusterPulses(tables);
  ShowTokenTable(tables, screen, variant.token_rows);
  ClassifyPulses(tables);
  ShowPulseSequence(tables, screen);
  return WriteTableFile(tables, variant.table_file, table_file);
}
