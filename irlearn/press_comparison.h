#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "remotes/recognisers.h"

namespace irlearn {

// One press of a key as the learned remote's tokens see it.
struct ReadPress {
  std::vector<uint8_t> frame;  // the token index of each duration
  remotes::Recognition recognition;
};

// What two presses of one key have in common.
struct PressComparison {
  // The positions whose token differed: the key's toggle positions, which
  // matching ignores, when the presses agree.
  std::vector<size_t> changed;
  // The toggle bit changed the number of durations (a biphase coding whose
  // bits beside the toggle bit are equal): the second press's frame is a
  // frame of its own, since no position of the first one stands for it.
  bool other_length = false;
  // Why the presses cannot be the same key's, for a person; empty when
  // they agree.
  std::string disagreement;
};

// At most this many positions may change between two presses, so that they
// still count as a toggle bit: one biphase bit changes up to two durations,
// RC6's double-width one up to four. In a coding that no recogniser knows,
// nothing says that a toggle bit is there at all, so two.
inline constexpr size_t kMostToggles = 4;
inline constexpr size_t kMostUnknownToggles = 2;

// Compares two presses. They agree when they differ only where a toggle bit
// lies: where a recogniser reads the same fields from both but the toggle,
// at no more than kMostToggles positions, or, in a coding that none knows,
// at no more than kMostUnknownToggles positions of frames of the same length.
PressComparison ComparePresses(const ReadPress& first, const ReadPress& second);

}  // namespace irlearn
