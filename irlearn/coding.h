#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "remotes/recognisers.h"

namespace irlearn {

// The coding of a frame of timer counts, as the remotes' recognisers name it.
Recognition RecogniseCounts(std::span<const uint16_t> counts);

// Whether a recogniser named the coding; "unknown" names none.
bool IsKnown(const Recognition& recognition);

// The coding and its fields for a person, the toggle bit left out since it
// changes from press to press: "NEC, address 0x04, command 0x08", or
// "unknown coding".
std::string CodingText(const Recognition& recognition);

// One field as CodingText shows its value: "0x04", "12" or a hex text.
std::string FieldValueText(const Field& field);

// Fields that change from press to press by design.
bool IsToggleField(const Field& field);
bool HasToggle(const Recognition& recognition);

}  // namespace irlearn
