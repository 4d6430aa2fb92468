#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/serial/serial_port.h"

namespace irlearn {

// The silence after which a press is over: the measuring board's idle
// threshold (131 ms, after which it starts a new transmission), and time
// for the line and the system to bring the last bytes.
inline constexpr std::chrono::milliseconds kPressEndSilence{200};

// The most durations one press keeps: a key held for long sends on and on.
inline constexpr size_t kMostPressDurations = 10000;

using Clock = std::function<std::chrono::steady_clock::time_point()>;

struct CapturedPress {
  std::vector<uint16_t> counts;  // the transmission as received, its restart value first
  std::string failure;           // why the port did not open; empty when it did
};

// Captures one press on the port, opened as irdump opens it: waits for the
// first transmission that begins after the open (durations before its
// restart value are the tail of one that began earlier), then takes
// durations until the line is silent for kPressEndSilence or the next
// restart value comes, and closes the port. The port's WaitForInput must
// come back well within kPressEndSilence.
CapturedPress CapturePress(serial::SerialPort& port, int32_t port_number, const Clock& clock);

}  // namespace irlearn
