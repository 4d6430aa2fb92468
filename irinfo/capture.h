#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/program_tables.h"
#include "formats/capture_format.h"

// One signal of a capture: its name and where its counts lie among the
// capture's.
struct CaptureSignal {
  std::string name;  // empty when the file names none
  size_t begin = 0;
  size_t size = 0;
};

// A capture: one signal, or the named signals of a Flipper, LIRC or C array
// file, each of which irdump captures alone (irsim --replay sends one per
// opening of the port).
struct Capture {
  std::string source;  // "irdump", "irdump-fixtol", or the capture format read
  int32_t tolerance = analysis::kFixedTolerance;
  std::optional<uint32_t> carrier_hz;  // the first signal's, where the file gives one
  // The counts of all signals, one after the other: as received, restart
  // values included, and as irdump stores them, from which its token table
  // is made. Together, as a file may hold many short signals.
  std::vector<uint16_t> received;
  std::vector<uint16_t> stored;
  std::vector<CaptureSignal> signals;
  std::string error;  // empty when read

  // Adds a signal after the others; both are as long.
  void AddSignal(std::string name, std::span<const uint16_t> received_counts,
                 std::span<const uint16_t> stored_counts);
  void AddSignal(std::string name, std::vector<uint16_t>&& received_counts,
                 std::vector<uint16_t>&& stored_counts);
  std::span<const uint16_t> ReceivedOf(const CaptureSignal& signal) const;
  std::span<const uint16_t> StoredOf(const CaptureSignal& signal) const;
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
