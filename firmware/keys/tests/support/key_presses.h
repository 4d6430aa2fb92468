#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "firmware/simboard/simulated_board.h"
#include "support/test_remotes.h"

// How the signal reaches the board: every duration moved by up to `jitter`
// either way at random, marks lengthened and spaces shortened by `stretch`,
// and the remote's clock off by `clock_error` (0.02 for 2 % slow).
struct Reception {
  Nanos jitter{};
  Nanos stretch{};
  double clock_error = 0;
};

// A frame as the board receives it through `reception`.
std::vector<Nanos> Received(const std::vector<Nanos>& frame, const Reception& reception,
                            std::mt19937& random);

// A key pressed: on remote `remote` of the list, held for `hold` (0 for a
// tap). Presses of a remote other than the learned one must name nothing.
struct Press {
  size_t remote;
  size_t key;
  Nanos hold{};
};

// A byte that the demo is to send, between two times after the start.
struct ExpectedByte {
  uint8_t value;
  Nanos earliest;
  Nanos latest;
  std::string what;
};

// Every key of remote `learned` once in random order, every fourth held for a
// second, with three taps of other remotes' keys after every key.
std::vector<Press> MixedPresses(std::span<const TestRemote> remotes, size_t learned,
                                std::mt19937& random);

// Plays the presses into the board, the remote `learned` having been learned
// with `repeat_gap`, and returns the bytes the demo must send.
std::vector<ExpectedByte> PlayPresses(SimulatedBoard& board, std::span<const TestRemote> remotes,
                                      size_t learned, uint16_t repeat_gap,
                                      std::span<const Press> presses, const Reception& reception,
                                      std::mt19937& random);

// The board's bytes against the expected ones: "" when they agree, in order
// and each in its time, otherwise the first difference.
std::string CompareBytes(const SimulatedBoard& board, const std::vector<UartByte>& sent,
                         const std::vector<ExpectedByte>& expected);
