#pragma once

#include <string>

#include "irinfo/report.h"

// The report for people: the source, each transmission with its coding,
// fields and durations, then irdump's token table with each token's roles.
std::string TextReport(const Report& report);

// The same for scripts, as one JSON object.
std::string JsonReport(const Report& report);

// A time as people read it: microseconds below 1 ms, else milliseconds.
std::string TimeText(double micros);
