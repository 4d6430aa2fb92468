#pragma once

#include <cstdint>
#include <vector>

#include "irlearn/press.h"
#include "remotes/encoders.h"

namespace irlearn::testing {

// The counts that the measuring board sends of the durations: marks
// `skew` counts longer, spaces as much shorter.
std::vector<uint16_t> CountsOf(const std::vector<remotes::Nanos>& durations, int skew = 1);

// One transmission as the board sends it for a key pressed and held: the
// restart value, the frame, then `repeats` repeat frames (NEC's short one,
// the frame again for the others), one every 108 ms.
std::vector<uint16_t> Transmission(const remotes::Frame& frame, int repeats = 0, int skew = 1);

Press PressOf(const remotes::Frame& frame, int repeats = 0, int skew = 1);

}  // namespace irlearn::testing
