#pragma once

#include <optional>

#include "remotes/timings.h"

// Whether a measured duration fits a nominal one, with the receivers' skew
// as recognisers.h describes it.
bool Fits(double measured_us, Nanos nominal, bool mark);

// The number of `unit`s that a biphase duration stands for, if it is close
// enough to a whole number of them.
std::optional<int> Units(double measured_us, Nanos unit, bool mark);
