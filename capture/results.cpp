#include "capture/results.h"

#include "analysis/analysis.h"
#include "export/table_file.h"
#include "screen/views/views.h"

bool ShowAndWriteResults(ProgramTables& tables, TextScreen& screen, Build build,
                         const std::string& table_file) {
  ClusterPulses(tables);
  ShowTokenTable(tables, screen, build);
  ClassifyPulses(tables);
  ShowPulseSequence(tables, screen);
  return WriteTableFile(tables, build, screen, table_file) != TableFileResult::OpenFailed;
}
