#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "irsim/codings.h"
#include "protocol/byte_stream.h"

// How the microcontroller's IR receiver distorts what it times: marks come
// out `skew` counts longer and spaces `skew` counts shorter, and every
// duration is off by up to `jitter` counts at random, reproducibly for a seed.
class Receiver {
 public:
  Receiver(int jitter, int skew, uint32_t seed);
  uint16_t Measure(Nanos duration, bool mark);

 private:
  int jitter_;
  int skew_;
  std::mt19937 random_;
};

// What one transmission sends: its restart value and durations, and how long
// the signal lasted from its first mark to the end of its last.
struct Transmission {
  std::vector<uint16_t> counts;
  Nanos length{0};
};

// One restart value, then every pressed key's frame followed by `repeats`
// repeat frames; frames follow each other at the coding's frame period, and
// the pause between two frames is sent as a space.
Transmission BuildTransmission(Coding coding, std::span<const KeyCode> keys, int repeats,
                               std::optional<Nanos> idle, Receiver& receiver);
