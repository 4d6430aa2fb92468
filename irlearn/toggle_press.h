#pragma once

#include <optional>

#include "irlearn/press.h"

namespace irlearn {

// The press that the key sends with its toggle bit in the other state, built
// by the remotes' encoder from the fields that the recogniser reads of the
// press's frame; empty when its coding has no toggle bit, or the encoder does
// not give back the same fields. A key learned from a file has one press, so
// this is what shows which positions the toggle bit changes.
std::optional<Press> OtherTogglePress(const Press& press);

}  // namespace irlearn
