#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "remotes/recognisers.h"

namespace irlearn {

// The coding of a frame of timer counts, as the remotes' recognisers name it.
remotes::Recognition RecogniseCounts(std::span<const uint16_t> counts);

// Whether a recogniser named the coding; "unknown" names none.
bool IsKnown(const remotes::Recognition& recognition);

// The coding and its fields for a person, the toggle bit left out since it
// changes from press to press: "NEC, address 0x04, command 0x08", or
// "unknown coding".
std::string CodingText(const remotes::Recognition& recognition);

// Fields that change from press to press by design.
bool IsToggleField(const remotes::Field& field);
bool HasToggle(const remotes::Recognition& recognition);

}  // namespace irlearn
