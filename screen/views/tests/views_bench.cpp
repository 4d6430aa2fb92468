// The two views of a full table on the text screen, no presenter attached:
// the printing's share of the space bar.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "analysis/program_tables.h"
#include "screen/text_screen.h"
#include "screen/views/views.h"

namespace {

using namespace screen;
using namespace views;

// Pairs of short and long indices as a remote's frames give them, over the
// whole table.
std::unique_ptr<analysis::ProgramTables> FullTable() {
  auto tables = std::make_unique<analysis::ProgramTables>();
  tables->PulseCount = analysis::kPulseTableSize;
  tables->TokenCount = 4;
  for (int i = 0; i < analysis::kPulseTableSize; ++i) {
    tables->TokenIndexTable[i] = static_cast<uint8_t>(i % 2 == 0 ? 0 : (i / 2) % 3 == 0 ? 2 : 1);
  }
  for (int token = 0; token < 4; ++token)
    tables->TokenTable[token] = static_cast<uint16_t>(18 << token);
  return tables;
}

void PulseSequenceOfAFullTable(benchmark::State& state) {
  const std::unique_ptr<analysis::ProgramTables> tables = FullTable();
  TextScreen screen;
  for (auto _ : state) ShowPulseSequence(*tables, screen);
}

void TokenTable(benchmark::State& state) {
  const std::unique_ptr<analysis::ProgramTables> tables = FullTable();
  TextScreen screen;
  for (auto _ : state) ShowTokenTable(*tables, screen, TokenTableRows::Tokens);
}

BENCHMARK(PulseSequenceOfAFullTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(TokenTable)->Unit(benchmark::kMicrosecond);

}  // namespace
