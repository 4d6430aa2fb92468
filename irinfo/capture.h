#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/program_tables.h"
#include "formats/capture_format.h"

// One signal of a capture as irinfo looks at it: the counts as received,
// restart values included, and the counts that irdump stores of them, from
// which its token table is made.
struct CaptureSignal {
  std::string name;  // empty when the file names none
  std::vector<uint16_t> received;
  std::vector<uint16_t> stored;
};

// A capture: one signal, or the named signals of a Flipper, LIRC or C array
// file, each of which irdump captures alone (irsim --replay sends one per
// opening of the port).
struct Capture {
  std::string source;  // "irdump", "irdump-fixtol", or the capture format read
  int32_t tolerance = analysis::kFixedTolerance;
  std::optional<uint32_t> carrier_hz;  // the first signal's, where the file gives one
  std::vector<CaptureSignal> signals;
  std::string error;               // empty when read
  std::vector<std::string> notes;  // what the reader left out, and why
};

struct CaptureRequest {
  formats::CaptureFormat format = formats::CaptureFormat::kAuto;  // kAuto also knows the table file
  std::string signal;                             // one signal of a file that names them
  int32_t tolerance = analysis::kFixedTolerance;  // for files that do not carry one
};

// Reads irdump's or irdump-fixtol's table file, or any capture format.
Capture ReadCapture(std::string_view text, std::string_view file_name,
                    const CaptureRequest& request);
