#pragma once

#include <string>

#include "formats/capture_format.h"
#include "irinfo/report.h"

// The capture written in a format that formats::IsWritable names, each
// transmission as the report split it, with its coding's name; empty for a
// capture of no transmission.
std::string ExportCapture(const Report& report, formats::CaptureFormat format);
