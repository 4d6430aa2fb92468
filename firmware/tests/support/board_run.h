#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "firmware/simboard/simulated_board.h"

using Nanos = std::chrono::nanoseconds;

// The measuring firmware's HEX file for a target, as the build makes it.
std::string MeasureHex(const protocol::BoardTarget& target);

// avra's map file of that HEX file, and a label's flash word in a map file.
std::string MeasureMap(const protocol::BoardTarget& target);
uint32_t LabelWord(const std::string& map_file, const std::string& label);

// Test output names a target by its name.
inline void PrintTo(const protocol::BoardTarget& target, std::ostream* out) { *out << target.name; }

// A target's name as a test name: "atmega8_8mhz".
std::string TargetName(const testing::TestParamInfo<protocol::BoardTarget>& param);

// A board running `hex`; fails the test when it cannot be loaded.
std::unique_ptr<SimulatedBoard> LoadBoard(const protocol::BoardTarget& target,
                                          const std::string& hex);

uint64_t CyclesOf(const SimulatedBoard& board, Nanos time);

// What a transmission plays: the line idle for `idle_before`, then marks and
// spaces alternating from a mark.
struct Played {
  Nanos idle_before;
  std::vector<Nanos> durations;
};

// Plays the transmissions one after the other and then lets the board run
// for `idle_after`, so that everything queued is sent.
void Play(SimulatedBoard& board, std::span<const Played> transmissions, Nanos idle_after);

// The UART's bytes read as durations, high byte first; an odd byte left over
// fails the test.
std::vector<uint16_t> PairsOf(const std::vector<UartByte>& bytes);

// Durations that repeat `pattern` until there are `count` of them.
std::vector<Nanos> Repeated(std::span<const Nanos> pattern, size_t count);
