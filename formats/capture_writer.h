#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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

// Every transmission in whole microseconds, each count c as round(c x 32 -
// 3.2), which reads back as c. Between two transmissions stands the gap that
// ended the first or the idle time of the second's restart value (pulse
// lines: a timeout, so that the restart value comes back); a pause longer
// than a duration can hold is cut to 2 s. Formats that carry the carrier
// frequency get `carrier_hz`. Empty for no transmission or a format that
// cannot be written.
std::string WriteCapture(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                         CaptureFormat format);

}  // namespace formats
