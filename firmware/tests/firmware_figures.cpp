// Prints the measuring firmware's and the decoder's figures in simavr, for
// every target: the largest duration error, how many back-to-back durations
// fit before the FIFO overflows, the longest burst of 450 us durations that
// passes whole, the cycles of the capture and compare B interrupts, and the
// decoder's cycles per duration.
// Usage: build/bench/firmware_figures
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "capture/program_variant.h"
#include "export/table_file.h"
#include "irsim/codings.h"
#include "support/board_run.h"
#include "support/decoder_build.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Made on first use: the coding tables are other files' statics.
const std::vector<Nanos>& NecFrame() {
  static const std::vector<Nanos> frame = FrameDurations(Coding::kNec, KeyCode{7, 0x21, false});
  return frame;
}

// 2000 durations from 0.5 ms to 50 ms at random cycles, against the exact
// time in counts of 32 us.
double LargestError(const protocol::BoardTarget& target) {
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, MeasureHex(target));
  std::mt19937 random(7);
  std::vector<uint64_t> cycles;
  const uint64_t per_ms = board->frequency() / 1000;
  for (int i = 0; i < 2001; ++i) cycles.push_back(per_ms / 2 + random() % (per_ms * 50));
  board->RunUntil(board->frequency() / 10);
  PlaySignal(*board, cycles);
  board->RunUntil(board->cycle() + board->frequency() * 2);
  const std::vector<uint16_t> got = PairsOf(board->TakeUartBytes());
  double worst = 0;
  const double cycles_per_count = board->frequency() * 32e-6;
  for (size_t i = 0; i < cycles.size() && i + 1 < got.size(); ++i) {
    worst = std::max(worst, std::abs(got[i + 1] - cycles[i] / cycles_per_count));
  }
  return worst;
}

// Whether `count` durations of `each` pass whole after a restart value.
bool PassesWhole(const protocol::BoardTarget& target, Nanos each, size_t count) {
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, MeasureHex(target));
  const Nanos pattern[] = {each};
  const Played played[] = {{milliseconds(10), Repeated(pattern, count | 1)}};
  Play(*board, played, std::chrono::seconds(3));
  return PairsOf(board->TakeUartBytes()).size() == (count | 1) + 1;
}

// The longest burst up to `limit` that passes, by bisection.
size_t LongestBurst(const protocol::BoardTarget& target, Nanos each, size_t limit) {
  if (PassesWhole(target, each, limit)) return limit;
  size_t good = 1;
  size_t bad = limit;
  while (bad - good > 2) {
    const size_t middle = (good + bad) / 2;
    (PassesWhole(target, each, middle) ? good : bad) = middle;
  }
  return good;
}

// The longest run of an interrupt routine, from its label to the label of
// its last two instructions, over a NEC frame.
uint64_t InterruptCycles(const protocol::BoardTarget& target, const std::string& from,
                         const std::string& to) {
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, MeasureHex(target));
  const std::string map = MeasureMap(target);
  board->MeasureSpan(LabelWord(map, from), LabelWord(map, to));
  const Played played[] = {{milliseconds(10), NecFrame()}};
  Play(*board, played, milliseconds(100));
  return board->LongestSpan() + 5;  // the out and the reti after `to`
}

// The decoder, taught a NEC key as irdump would teach it.
void DecoderFigures(const protocol::BoardTarget& target) {
  const std::unique_ptr<analysis::ProgramTables> tables =
      Analysed(Measured(target, NecFrame(), milliseconds(300)), capture::kIrdump.counts);
  const fs::path folder =
      fs::temp_directory_path() / ("irdump-figures-" + std::to_string(getpid()));
  fs::create_directories(folder);
  exports::WriteTableFile(*tables, capture::kIrdump.table_file, (folder / "IR_Dump.asm").string());
  const std::string hex = AssembleDecoder(target, folder, true);
  const std::string map = (folder / "decoder.map").string();
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, hex);
  if (board) {
    const Played played[] = {{milliseconds(300), NecFrame()}};
    board->MeasureSpan(LabelWord(map, "classify"), LabelWord(map, "classified"));
    Play(*board, played, milliseconds(300));
    const uint64_t classify = board->LongestSpan() + 4;  // the ret
    board->MeasureSpan(LabelWord(map, "take_value"), LabelWord(map, "decode_loop"));
    Play(*board, played, milliseconds(300));
    std::printf(
        "decoder %s, a NEC key: at most %llu cycles to classify a duration, %llu from "
        "taking it from the FIFO to looking at the FIFO again\n",
        std::string(target.name).c_str(), static_cast<unsigned long long>(classify),
        static_cast<unsigned long long>(board->LongestSpan()));
  }
  fs::remove_all(folder);
}

}  // namespace

int main() {
  for (const protocol::BoardTarget& target : protocol::kBoardTargets) {
    std::printf(
        "%s: largest duration error %.2f counts; back-to-back 64 us durations "
        "without loss: %zu; 450 us durations without loss: %zu (of at most 20000); "
        "capture interrupt at most %llu cycles, compare B interrupt at most %llu\n",
        std::string(target.name).c_str(), LargestError(target),
        LongestBurst(target, microseconds(64), 4000),
        LongestBurst(target, microseconds(450), 20000),
        static_cast<unsigned long long>(InterruptCycles(target, "capture_isr", "capture_done")),
        static_cast<unsigned long long>(InterruptCycles(target, "confirm_isr", "confirm_done")));
    DecoderFigures(target);
  }
  return 0;
}
