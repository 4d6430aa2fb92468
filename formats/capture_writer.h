#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/capture_format.h"

namespace formats {

// One transmission to write: its marks and spaces from a mark, as counts,
// with what came before and after it. The counts and the coding's name stay
// the caller's.
struct Transmission {
  std::optional<uint16_t> restart;    // the restart value before it, if any
  std::span<const uint16_t> counts;   // from a mark
  std::optional<uint16_t> gap_after;  // the space that ended it
  std::string_view coding;            // its coding's name, for formats with comments
  // Its name in the formats that name their signals (Flipper, LIRC); empty:
  // a name made of its place, "capture_1" on.
  std::string_view name;
};

struct WriteResult {
  std::string text;  // empty after an error
  // What the format cannot hold, so that nothing is written: "transmission
  // 3 ends with a space ...". Empty when written.
  std::string error;
  // What was written differently from the capture, and why.
  std::vector<std::string> notes;
};

class FormatWriter;

// Writes a capture one transmission after the other, in whole microseconds
// (each count c as round(c x 32 - 3.2), at least 1, which reads back as c).
// Between two transmissions stands the gap that ended the first or the idle
// time of the second's restart value (pulse lines: a timeout, so that the
// restart value comes back); a pause longer than a duration can hold is cut
// to 2 s. Formats that carry the carrier frequency get `carrier_hz`. What a
// format cannot hold, so that it would not read back as the same counts, is
// refused; so is a text larger than kMaxCaptureBytes, which no reader takes.
class CaptureWriter {
 public:
  // `format` is one that IsWritable names.
  CaptureWriter(CaptureFormat format, uint32_t carrier_hz);
  ~CaptureWriter();
  CaptureWriter(const CaptureWriter&) = delete;
  CaptureWriter& operator=(const CaptureWriter&) = delete;

  // After an error, further transmissions are left out.
  void Add(const Transmission& transmission);
  // The text, empty for no transmission; or the first error.
  WriteResult Finish();

 private:
  std::unique_ptr<FormatWriter> writer_;
  WriteResult result_;
  size_t count_ = 0;
  std::optional<uint16_t> gap_before_;
};

// All transmissions at once.
WriteResult WriteCapture(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                         CaptureFormat format);

}  // namespace formats
