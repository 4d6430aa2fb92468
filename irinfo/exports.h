#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "irinfo/report.h"

// The formats a capture is written out in; irsim reads each of them back.
enum class ExportFormat { kSigned, kPulse, kFlipper, kPronto, kCArray };

std::optional<ExportFormat> ExportFormatNamed(std::string_view name);
std::string_view ExportFormatNames();

// Every transmission of the capture in whole microseconds, each count c as
// round(c x 32 - 3.2), which reads back as c. Between two transmissions
// stands the gap that ended the first or the idle time of the second's
// restart value (pulse lines: a timeout, so that the restart value comes
// back); a pause longer than a duration can hold is cut to 2 s.
std::string ExportCapture(const Report& report, ExportFormat format);
