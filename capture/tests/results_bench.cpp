// Time from the space bar to the table file written: the analysis, the two
// views on the text screen (no presenter attached) and the table file,
// written into a temporary directory. The goal for a full table is under
// 3 ms, against the floor measured in the same run (SpaceBarFloor): the
// analysis, drawing every glyph the views print once, and the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/program_tables.h"
#include "capture/results.h"
#include "export/table_file.h"
#include "screen/surface.h"
#include "screen/text_screen.h"
#include "screen/views/views.h"

namespace {

using namespace screen;
using namespace views;

// The restart value the microcontroller sends before each frame.
constexpr uint16_t kRestartValue = 65300;

// One NEC frame at 32 us a count, as the main loop stores it: leader mark
// and space, 32 bits of a 560 us mark and a short (0) or long (1) space,
// and the stop mark, each with up to 2 counts of jitter.
void AppendNecFrame(std::vector<uint16_t>& durations, std::mt19937& rng) {
  std::uniform_int_distribution<int> jitter(-2, 2);
  const auto add = [&](int length) {
    durations.push_back(static_cast<uint16_t>(length + jitter(rng)));
  };
  add(281);
  add(141);
  for (int bit = 0; bit < 32; ++bit) {
    add(18);
    add(rng() % 2 == 0 ? 17 : 53);
  }
  add(18);
}

// A remote control held down: frames, each followed by its gap and repeat
// frames, until the table is full.
std::vector<uint16_t> FramesFillingTheTable() {
  std::mt19937 rng(11);
  std::vector<uint16_t> durations = {kRestartValue};
  while (durations.size() < kPulseTableSize) {
    AppendNecFrame(durations, rng);
    for (const uint16_t length : {1250, 281, 70, 18, 3000}) durations.push_back(length);
  }
  durations.resize(kPulseTableSize);
  return durations;
}

// The clustering's worst case: every duration distinct and two counts from
// the next, so that with tolerance 1 each duration becomes a token.
std::vector<uint16_t> DistinctDurationsFillingTheTable() {
  std::vector<uint16_t> durations(kPulseTableSize);
  for (int i = 0; i < kPulseTableSize; ++i) durations[i] = static_cast<uint16_t>(100 + 2 * i);
  std::shuffle(durations.begin(), durations.end(), std::mt19937(7));
  return durations;
}

// One button press: the restart value, then one frame.
std::vector<uint16_t> OneButtonPress() {
  std::mt19937 rng(3);
  std::vector<uint16_t> durations = {kRestartValue};
  AppendNecFrame(durations, rng);
  return durations;
}

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "results_bench_XXXXXX");
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void RunResults(benchmark::State& state, const std::vector<uint16_t>& durations,
                int32_t tolerance) {
  TemporaryDirectory directory;
  const std::string table_file = directory.path() / "IR_Dump.asm";
  auto tables = std::make_unique<ProgramTables>();
  std::copy(durations.begin(), durations.end(), tables->PulseTable.begin());
  tables->Tolerance = tolerance;
  TextScreen screen;
  for (auto _ : state) {
    // As the main loop leaves them before each capture.
    tables->PulseCount = static_cast<int32_t>(durations.size());
    tables->ConsumedCount = 0;
    tables->TokenCount = 0;
    if (ShowAndWriteResults(*tables, screen, kIrdump, table_file).result !=
        TableFileResult::Written) {
      state.SkipWithError("the table file could not be created");
      return;
    }
  }
  state.counters["durations"] = static_cast<double>(durations.size());
  state.counters["token_count"] = tables->TokenCount;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(table_file));
}

// A screen that also keeps every byte printed on it through the print forms.
class RecordingScreen : public TextScreen {
 public:
  void WriteTrackedRun(std::string_view bytes) override {
    printed_.append(bytes);
    TextScreen::WriteTrackedRun(bytes);
  }
  const std::string& printed() const { return printed_; }

 private:
  std::string printed_;
};

// The glyphs the two views print for `durations`, without the control bytes.
std::vector<Cell> PrintedGlyphs(const std::vector<uint16_t>& durations, int32_t tolerance) {
  auto tables = std::make_unique<ProgramTables>();
  std::copy(durations.begin(), durations.end(), tables->PulseTable.begin());
  tables->Tolerance = tolerance;
  tables->PulseCount = static_cast<int32_t>(durations.size());
  RecordingScreen screen;
  ClusterPulses(*tables);
  ShowTokenTable(*tables, screen, kIrdump.token_rows);
  ClassifyPulses(*tables);
  ShowPulseSequence(*tables, screen);
  std::vector<Cell> glyphs;
  for (const char byte : screen.printed()) {
    if (byte != '\r' && byte != '\n') glyphs.push_back({static_cast<uint8_t>(byte), 14, 0});
  }
  // Whole rows of 100 cells.
  glyphs.resize(
      (glyphs.size() + ScreenState::kColumns - 1) / ScreenState::kColumns * ScreenState::kColumns,
      Cell{});
  return glyphs;
}

// What the space bar cannot do without: the analysis, each printed glyph
// drawn once into a band of pixels, and the table file.
void SpaceBarFloor(benchmark::State& state) {
  const std::vector<uint16_t> durations = FramesFillingTheTable();
  constexpr int32_t kTolerance = 6;
  const std::vector<Cell> glyphs = PrintedGlyphs(durations, kTolerance);
  TemporaryDirectory directory;
  const std::string table_file = directory.path() / "IR_Dump.asm";
  auto tables = std::make_unique<ProgramTables>();
  std::copy(durations.begin(), durations.end(), tables->PulseTable.begin());
  tables->Tolerance = kTolerance;
  std::vector<uint8_t> band(static_cast<size_t>(ScreenState::kWidth) * ScreenState::kCellHeight);
  for (auto _ : state) {
    tables->PulseCount = static_cast<int32_t>(durations.size());
    tables->ConsumedCount = 0;
    tables->TokenCount = 0;
    ClusterPulses(*tables);
    ClassifyPulses(*tables);
    for (size_t row = 0; row < glyphs.size(); row += ScreenState::kColumns) {
      DrawTextRow(std::span<const Cell>(glyphs).subspan(row, ScreenState::kColumns), band.data(),
                  ScreenState::kWidth);
      benchmark::DoNotOptimize(band.data());
    }
    if (WriteTableFile(*tables, kIrdump.table_file, table_file).result !=
        TableFileResult::Written) {
      state.SkipWithError("the table file could not be written");
      return;
    }
  }
  state.counters["glyphs"] = static_cast<double>(glyphs.size());
}

void FullTableOfFrames(benchmark::State& state) { RunResults(state, FramesFillingTheTable(), 6); }
void FullTableWorstClustering(benchmark::State& state) {
  RunResults(state, DistinctDurationsFillingTheTable(), 1);
}
void TypicalFrame(benchmark::State& state) { RunResults(state, OneButtonPress(), 6); }

BENCHMARK(SpaceBarFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(FullTableOfFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(FullTableWorstClustering)->Unit(benchmark::kMillisecond);
BENCHMARK(TypicalFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
