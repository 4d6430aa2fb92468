#pragma once

#include <string>

#include "irsim/simulator.h"

// The line through the measuring firmware of board `target_name` in simavr,
// or null with `error` set. The build picks one of two files: with libsimavr
// the board runs; without it the line cannot be made.
Simulator::Line BoardLine(const std::string& target_name, std::string& error);
