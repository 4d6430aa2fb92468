#pragma once

#include <string>

#include "irinfo/report.h"

// The capture as an SVG picture: one row per transmission, its marks as high
// and its spaces as low bars on one millisecond ruler for all rows, each
// bar in the colour that irdump gives its token, and beside each row its
// coding with the fields. A cut frame, a glitch or a repeat shows at a
// glance.
std::string PlotSvg(const Report& report);

// Writes the picture to the file `path`; empty, or what went wrong.
std::string WritePlot(const Report& report, const std::string& path);
