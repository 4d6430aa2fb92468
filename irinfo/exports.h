#pragma once

#include "formats/capture_format.h"
#include "formats/capture_writer.h"
#include "irinfo/capture.h"

// The capture written in a format that formats::IsWritable names, each
// transmission as the analysis splits it, with its coding and the name of
// its signal; the carrier is the capture's, or 38 kHz where it has none.
formats::WriteResult ExportCapture(const Capture& capture, formats::CaptureFormat format);
