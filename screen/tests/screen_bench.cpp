#include <benchmark/benchmark.h>

#include <string>

#include "screen/text_screen.h"

namespace {

// 1000 lines of 93 characters, each followed by its line break, on a full
// screen, so that every line scrolls the screen by one row.
void BM_PrintScrollingLines(benchmark::State& state) {
  constexpr int kLines = 1000;
  const std::string line(93, 'x');
  TextScreen screen;
  screen.PrintText(std::string(ScreenState::kRows, '\n'));
  for (auto _ : state) {
    for (int count = 0; count < kLines; ++count) {
      screen.PrintText(line);
      screen.PrintText("\r\n");
    }
  }
  const double characters = static_cast<double>(line.size()) * kLines;
  state.counters["time_per_char"] = benchmark::Counter(
      characters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintScrollingLines)->Unit(benchmark::kMillisecond);

}  // namespace
