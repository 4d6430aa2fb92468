#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "screen/text_screen.h"

namespace {

using namespace screen;

constexpr int kLines = 1000;
constexpr size_t kLineLength = 93;

void CountCharacters(benchmark::State& state) {
  const double characters = static_cast<double>(kLineLength) * kLines;
  state.counters["time_per_char"] = benchmark::Counter(
      characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 1000 lines of 93 characters, each followed by its line break, on a full
// screen, so that every line scrolls the screen by one row. The goal is
// under 20 ns a character.
void BM_PrintScrollingLines(benchmark::State& state) {
  const std::string line(kLineLength, 'x');
  TextScreen screen;
  screen.PrintText(std::string(ScreenState::kRows, '\n'));
  for (auto _ : state) {
    for (int count = 0; count < kLines; ++count) {
      screen.PrintText(line);
      screen.PrintText("\r\n");
    }
  }
  CountCharacters(state);
}
BENCHMARK(BM_PrintScrollingLines)->Unit(benchmark::kMillisecond);

// The reference: the same characters stored into a grid of cells with their
// colours, a row at a time, and nothing else.
void BM_StoreCellsReference(benchmark::State& state) {
  const std::string line(kLineLength, 'x');
  std::vector<Cell> grid(static_cast<size_t>(ScreenState::kColumns) * ScreenState::kRows);
  for (auto _ : state) {
    for (int count = 0; count < kLines; ++count) {
      Cell* row = grid.data() + (count % ScreenState::kRows) * ScreenState::kColumns;
      for (size_t column = 0; column < line.size(); ++column) {
        row[column] = {static_cast<uint8_t>(line[column]), 15, 0};
      }
      benchmark::DoNotOptimize(row);
    }
    benchmark::ClobberMemory();
  }
  CountCharacters(state);
}
BENCHMARK(BM_StoreCellsReference)->Unit(benchmark::kMillisecond);

}  // namespace
