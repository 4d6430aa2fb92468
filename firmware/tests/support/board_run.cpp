/*
 * Loads firmware into a simulated board, plays durations to it and turns the bytes it sends into
 * 16-bit values. Play converts times to cycles at the board's own clock and runs on from its
 * current cycle, so successive calls continue one timeline. PairsOf then takes the collected UART
 * bytes.
 */
#include "support/board_run.h"

#include <algorithm>
#include <fstream>

std::string MeasureHex(const protocol::BoardTarget& target) {
  return std::string(IRDUMP_FIRMWARE_DIR) + "/measure-" + std::string(target.name) + ".hex";
}

std::string MeasureMap(const protocol::BoardTarget& target) {
  return std::string(IRDUMP_FIRMWARE_DIR) + "/measure-" + std::string(target.name) + ".map";
}

// A label that isn't found, or a map that can't be opened, gives 0, the same as a label at address
// 0.
uint32_t LabelWord(const std::string& map_file, const std::string& label) {
  std::ifstream map(map_file);
  std::string name;
  std::string kind;
  std::string address;
  while (map >> name >> kind >> address) {
    std::string rest;
    std::getline(map, rest);
    if (name == label) return static_cast<uint32_t>(std::stoul(address, nullptr, 16));
  }
  return 0;
}

std::string TargetName(const testing::TestParamInfo<protocol::BoardTarget>& param) {
  std::string name(param.param.name);
  // GoogleTest allows only letters, digits and underscores in parameter names.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::unique_ptr<SimulatedBoard> LoadBoard(const protocol::BoardTarget& target,
                                          const std::string& hex) {
  std::string error;
  std::unique_ptr<SimulatedBoard> board = SimulatedBoard::Load(target, hex, error);
  EXPECT_TRUE(board) << error;
  return board;
}

uint64_t CyclesOf(const SimulatedBoard& board, Nanos time) {
  // Multiplying first keeps the precision: 600 us at 16 MHz is 600000 * 16000000 / 10^9 = 9600
  // cycles. Fractions of a cycle are dropped.
  return static_cast<uint64_t>(time.count()) * board.frequency() / 1'000'000'000;
}

void Play(SimulatedBoard& board, std::span<const Played> transmissions, Nanos idle_after) {
  for (const Played& played : transmissions) {
    board.RunUntil(board.cycle() + CyclesOf(board, played.idle_before));
    std::vector<uint64_t> cycles;
    for (const Nanos duration : played.durations) cycles.push_back(CyclesOf(board, duration));
    PlaySignal(board, cycles);
  }
  board.RunUntil(board.cycle() + CyclesOf(board, idle_after));
}

std::vector<uint16_t> PairsOf(const std::vector<UartByte>& bytes) {
  // An odd count fails the test without ending it; the loop then leaves out the last byte.
  EXPECT_EQ(bytes.size() % 2, 0u) << "a byte of a pair is missing";
  std::vector<uint16_t> pairs;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // High byte first: 0x01, 0x2C gives 300.
    pairs.push_back(static_cast<uint16_t>(bytes[i].value << 8 | bytes[i + 1].value));
  }
  return pairs;
}

std::vector<Nanos> Repeated(std::span<const Nanos> pattern, size_t count) {
  std::vector<Nanos> durations;
  while (durations.size() < count) durations.push_back(pattern[durations.size() % pattern.size()]);
  return durations;
}
