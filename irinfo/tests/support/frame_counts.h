#pragma once

#include <cstdint>
#include <vector>

#include "remotes/timings.h"

// The counts that a receiver with irsim's default skew gives for a frame:
// each duration's nearest count, marks one count longer, spaces one shorter.
std::vector<uint16_t> CountsAsReceived(const std::vector<remotes::Nanos>& frame);
