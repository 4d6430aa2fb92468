#pragma once

#include <span>

#include "remotes/recognisers.h"

namespace remotes {

// A frame that no coding row names: a pulse-distance or pulse-width frame of
// any timing, read as its bits, or "unknown" with the reason.
Recognition ReadGeneric(std::span<const double> micros);

}  // namespace remotes
