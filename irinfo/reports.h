#pragma once

#include <string>

#include "irinfo/output.h"
#include "irinfo/report.h"

// The report for people: the source, each transmission with its coding,
// fields and durations, then irdump's token table with each token's roles;
// written to `out` as the capture is walked through.
void WriteTextReport(const Capture& capture, const std::string& file, Output& out);

// The same for scripts, as one JSON object.
void WriteJsonReport(const Capture& capture, const std::string& file, Output& out);

// A time as people read it: microseconds below 1 ms, else milliseconds.
std::string TimeText(double micros);

// A number with `decimals` decimals, rounded as printf's "%.*f" rounds it.
std::string FixedText(double value, int decimals);

// The time of a count as irdump's token table shows it: "1.7 mS" for 56
// counts (1788.8 us), one decimal kept and the rest dropped.
std::string IrdumpTimeText(uint16_t count);

// A recognised coding with its fields ("NEC: address 0x04, command 0x08"),
// or "unknown: " and the reason.
std::string CodingText(const remotes::Recognition& recognition);
