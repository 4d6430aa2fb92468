#pragma once

#include "formats/capture_format.h"
#include "formats/capture_writer.h"
#include "irinfo/report.h"

// The capture written in a format that formats::IsWritable names, each
// transmission as the report split it, with its coding's name; the carrier
// is the capture's, or 38 kHz where it has none.
formats::WriteResult ExportCapture(const Report& report, formats::CaptureFormat format);
