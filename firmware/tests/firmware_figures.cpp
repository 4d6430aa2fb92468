// Prints the measuring firmware's and the decoder's figures in simavr, for
// every target: the largest duration error, how many back-to-back durations
// fit before the FIFO overflows, the longest burst of 450 us durations that
// passes whole, and the decoder's cycles per duration.
// Usage: firmware_figures <decoder HEX for atmega328p-16mhz> <its map file>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "irsim/codings.h"
#include "support/board_run.h"

namespace {

using std::chrono::microseconds;

double LargestError(const BoardTarget& target) {
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, MeasureHex(target));
  std::mt19937 random(7);
  std::vector<uint64_t> cycles{board->frequency() / 1000};
  for (int i = 0; i < 2000; ++i) cycles.push_back(4000 + random() % 400'000);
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
bool PassesWhole(const BoardTarget& target, Nanos each, size_t count) {
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, MeasureHex(target));
  const Nanos pattern[] = {each};
  const Played played[] = {{std::chrono::milliseconds(10), Repeated(pattern, count | 1)}};
  Play(*board, played, std::chrono::seconds(3));
  return PairsOf(board->TakeUartBytes()).size() == (count | 1) + 1;
}

// The longest burst up to `limit` that passes, by bisection.
size_t LongestBurst(const BoardTarget& target, Nanos each, size_t limit) {
  if (PassesWhole(target, each, limit)) return limit;
  size_t good = 1, bad = limit;
  while (bad - good > 2) {
    const size_t middle = (good + bad) / 2;
    (PassesWhole(target, each, middle) ? good : bad) = middle;
  }
  return good;
}

uint32_t LabelWord(const std::string& map_file, const std::string& label) {
  std::ifstream map(map_file);
  std::string name, kind, address;
  while (map >> name >> kind >> address) {
    std::string rest;
    std::getline(map, rest);
    if (name == label) return static_cast<uint32_t>(std::stoul(address, nullptr, 16));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (const BoardTarget& target : BoardTargets()) {
    std::printf("%s: largest duration error %.2f counts; back-to-back 64 us durations "
                "without loss: %zu; 450 us durations without loss: %zu (of at most 20000)\n",
                std::string(target.name).c_str(), LargestError(target),
                LongestBurst(target, microseconds(64), 4000),
                LongestBurst(target, microseconds(450), 20000));
  }
  if (argc == 3) {
    const BoardTarget target = *FindBoardTarget("atmega328p-16mhz");
    std::unique_ptr<SimulatedBoard> board = LoadBoard(target, argv[1]);
    board->MeasureSpan(LabelWord(argv[2], "classify"), LabelWord(argv[2], "classified"));
    const Played played[] = {{std::chrono::milliseconds(300),
                              FrameDurations(Coding::kNec, KeyCode{7, 0x21, false})}};
    Play(*board, played, std::chrono::milliseconds(300));
    const uint64_t classify = board->LongestSpan();
    board->MeasureSpan(LabelWord(argv[2], "take_value"), LabelWord(argv[2], "decode_loop"));
    Play(*board, played, std::chrono::milliseconds(300));
    std::printf("decoder (%s): at most %llu cycles to classify a duration, %llu from taking it "
                "to the next look at the FIFO\n",
                std::string(target.name).c_str(), static_cast<unsigned long long>(classify),
                static_cast<unsigned long long>(board->LongestSpan()));
  }
  return 0;
}
