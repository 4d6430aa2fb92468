#pragma once

#include <cstdint>
#include <vector>

#include "irsim/options.h"
#include "irsim/replay.h"

// Makes the port, links it, and sends until the user quits or a signal ends
// the program; the link is removed on every way out. Returns the exit code.
int RunIrsim(const Options& options, const std::vector<ReplaySignal>& replay);
