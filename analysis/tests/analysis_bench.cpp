#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

#include "analysis/analysis.h"
#include "support/capture_fixture.h"
#include "support/literal_analysis.h"

namespace {

using Step = void (*)(analysis::ProgramTables&);

// Worst case: a full table of distinct durations two counts apart with T = 1,
// so every pass takes a single duration and there are 10000 passes.
std::unique_ptr<analysis::ProgramTables> DistinctDurations() {
  auto tables = FreshTables();
  for (int i = 0; i < analysis::kPulseTableSize; ++i) {
    tables->PulseTable[i] = static_cast<uint16_t>(100 + 2 * i);
  }
  std::shuffle(tables->PulseTable.begin(), tables->PulseTable.end(), std::mt19937(7));
  tables->PulseCount = analysis::kPulseTableSize;
  tables->Tolerance = 1;
  return tables;
}

// Typical: NEC frames and repeat frames at 32 us a count, each duration with
// a jitter of up to 2 counts, after a restart value; T = 6.
std::unique_ptr<analysis::ProgramTables> RemoteControlFrames() {
  auto tables = FreshTables();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> jitter(-2, 2);
  int filled = 0;
  const auto add = [&](int length) {
    if (filled < analysis::kPulseTableSize) {
      tables->PulseTable[filled++] = static_cast<uint16_t>(length + jitter(rng));
    }
  };
  tables->PulseTable[filled++] = 65300;
  while (filled < analysis::kPulseTableSize) {
    add(281);  // leader mark, 9 ms
    add(141);  // leader space, 4.5 ms
    for (int bit = 0; bit < 32; ++bit) {
      add(18);                        // bit mark, 560 us
      add(rng() % 2 == 0 ? 17 : 53);  // space for 0 or 1
    }
    add(18);    // stop mark
    add(1250);  // gap to the repeat frame
    add(281);
    add(70);  // repeat space, 2.25 ms
    add(18);
    add(3000);  // gap to the next frame
  }
  tables->PulseCount = analysis::kPulseTableSize;
  tables->Tolerance = 6;
  return tables;
}

void RunAnalysis(benchmark::State& state, std::unique_ptr<analysis::ProgramTables> tables,
                 Step cluster, Step classify) {
  for (auto _ : state) {
    tables->ConsumedCount = 0;
    tables->TokenCount = 0;
    cluster(*tables);
    classify(*tables);
    benchmark::DoNotOptimize(tables->TokenIndexTable.data());
    benchmark::ClobberMemory();
  }
}

void ShippedWorstCase(benchmark::State& state) {
  RunAnalysis(state, DistinctDurations(), analysis::ClusterPulses, analysis::ClassifyPulses);
}
void LiteralWorstCase(benchmark::State& state) {
  RunAnalysis(state, DistinctDurations(), LiteralClusterPulses, LiteralClassifyPulses);
}
void ShippedRemoteControl(benchmark::State& state) {
  RunAnalysis(state, RemoteControlFrames(), analysis::ClusterPulses, analysis::ClassifyPulses);
}
void LiteralRemoteControl(benchmark::State& state) {
  RunAnalysis(state, RemoteControlFrames(), LiteralClusterPulses, LiteralClassifyPulses);
}

BENCHMARK(ShippedWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(LiteralWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShippedRemoteControl)->Unit(benchmark::kMicrosecond);
BENCHMARK(LiteralRemoteControl)->Unit(benchmark::kMicrosecond);

}  // namespace
