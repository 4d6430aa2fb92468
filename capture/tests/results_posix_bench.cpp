// Time from the space bar to the table file written: the analysis, the two
// views on the text screen (no presenter attached) and the table file,
// written into a temporary directory. SpaceBarAgainstItsFloor prints its
// ratio to the floor measured in the same run: the file's bytes written
// beside the file and renamed over it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/program_tables.h"
#include "capture/results.h"
#include "export/table_file.h"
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
  while (durations.size() < analysis::kPulseTableSize) {
    AppendNecFrame(durations, rng);
    for (const uint16_t length : {1250, 281, 70, 18, 3000}) durations.push_back(length);
  }
  durations.resize(analysis::kPulseTableSize);
  return durations;
}

// The clustering's worst case: every duration distinct and two counts from
// the next, so that with tolerance 1 each duration becomes a token.
std::vector<uint16_t> DistinctDurationsFillingTheTable() {
  std::vector<uint16_t> durations(analysis::kPulseTableSize);
  for (int i = 0; i < analysis::kPulseTableSize; ++i)
    durations[i] = static_cast<uint16_t>(100 + 2 * i);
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
  auto tables = std::make_unique<analysis::ProgramTables>();
  std::copy(durations.begin(), durations.end(), tables->PulseTable.begin());
  tables->Tolerance = tolerance;
  TextScreen screen;
  for (auto _ : state) {
    // As the main loop leaves them before each capture.
    tables->PulseCount = static_cast<int32_t>(durations.size());
    tables->ConsumedCount = 0;
    tables->TokenCount = 0;
    if (capture::ShowAndWriteResults(*tables, screen, capture::kIrdump, table_file).result !=
        exports::TableFileResult::Written) {
      state.SkipWithError("the table file could not be created");
      return;
    }
  }
  state.counters["durations"] = static_cast<double>(durations.size());
  state.counters["token_count"] = tables->TokenCount;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(table_file));
}

// The floor of the space bar: the table file's bytes, known beforehand,
// written to a new file beside the old one, flushed to the disk and renamed
// over it, as the table file writer does; nothing else.
bool WriteBesideAndRename(const std::string& bytes, const std::string& path) {
  const std::string beside = path + ".new";
  const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  const bool synced = fsync(fd) == 0;
  close(fd);
  if (!written || !synced || rename(beside.c_str(), path.c_str()) != 0) return false;
  const int folder = open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The space bar end to end on a full table (the analysis, the two views,
// the table file) against its floor, the same file's bytes written and
// renamed, timed in turns within the same iterations so that both meet the
// same machine. Goal: a ratio of at most 2.
void SpaceBarAgainstItsFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<uint16_t> durations = FramesFillingTheTable();
  TemporaryDirectory directory;
  const std::string table_file = directory.path() / "IR_Dump.asm";
  const std::string floor_file = directory.path() / "Floor.asm";
  auto tables = std::make_unique<analysis::ProgramTables>();
  std::copy(durations.begin(), durations.end(), tables->PulseTable.begin());
  tables->Tolerance = 6;
  TextScreen screen;
  std::string bytes;
  Clock::duration space_bar{};
  Clock::duration floor{};
  for (auto _ : state) {
    tables->PulseCount = static_cast<int32_t>(durations.size());
    tables->ConsumedCount = 0;
    tables->TokenCount = 0;
    const Clock::time_point start = Clock::now();
    const bool shown =
        capture::ShowAndWriteResults(*tables, screen, capture::kIrdump, table_file).result ==
        exports::TableFileResult::Written;
    const Clock::time_point shown_at = Clock::now();
    if (bytes.empty()) bytes = FileBytes(table_file);
    const bool floor_written = WriteBesideAndRename(bytes, floor_file);
    floor += Clock::now() - shown_at;
    space_bar += shown_at - start;
    if (!shown || !floor_written) {
      state.SkipWithError("a table file could not be written");
      return;
    }
  }
  const auto ms = [&state](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["space_bar_ms"] = ms(space_bar);
  state.counters["floor_ms"] = ms(floor);
  state.counters["ratio"] = ms(space_bar) / ms(floor);
}

void FullTableOfFrames(benchmark::State& state) { RunResults(state, FramesFillingTheTable(), 6); }
void FullTableWorstClustering(benchmark::State& state) {
  RunResults(state, DistinctDurationsFillingTheTable(), 1);
}
void TypicalFrame(benchmark::State& state) { RunResults(state, OneButtonPress(), 6); }

BENCHMARK(SpaceBarAgainstItsFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& values) {
      return *std::min_element(values.begin(), values.end());
    });
BENCHMARK(FullTableOfFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(FullTableWorstClustering)->Unit(benchmark::kMillisecond);
BENCHMARK(TypicalFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
