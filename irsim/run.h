#pragma once

#include <cstdint>
#include <vector>

#include "formats/capture_reader.h"
#include "irsim/options.h"
#include "irsim/simulator.h"

// Makes the port, links it, and sends until the user quits or a signal ends
// the program; the link is removed on every way out. Returns the exit code.
// `line`, when set, turns the counts into the bytes sent (see Simulator).
int RunIrsim(const Options& options, const std::vector<formats::Signal>& replay,
             Simulator::Line line);
