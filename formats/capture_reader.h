#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/capture_format.h"

namespace formats {

struct Signal {
  std::string name;              // empty in the formats without names
  std::vector<uint16_t> counts;  // the stream to send, restart values included
  std::optional<uint32_t> carrier_hz =
      std::nullopt;  // the carrier's frequency, where the format gives it
};

struct ReadResult {
  CaptureFormat format = CaptureFormat::kAuto;  // the format read, once told apart
  // Sent one per opening of the port, in turn.
  std::vector<Signal> signals;
  // What was left out and why (parsed signals of a coding that cannot be
  // encoded).
  std::vector<std::string> notes;
  std::string error;  // "file:line: what is wrong"; empty when none
};

using TakeCapturedSignal = std::function<void(Signal&&)>;

// Reads a capture as ReadCapture does, but hands each signal to `take` as
// soon as it is read, so that a large file of many signals needs no second
// copy of them all; the result holds no signals. After an error, drop what
// `take` got.
ReadResult ReadCaptureInTurn(std::string_view text, std::string_view file_name,
                             CaptureFormat format, std::string_view signal,
                             const TakeCapturedSignal& take);

// Reads a capture; `signal`, when not empty, picks the signal of that name
// from a Flipper, LIRC or C array file. Any error leaves `signals` empty, so
// that nothing is sent.
ReadResult ReadCapture(std::string_view text, std::string_view file_name, CaptureFormat format,
                       std::string_view signal = {});

}  // namespace formats
