#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formats {

// The formats of a capture made elsewhere:
//  counts:  timer counts, sent as they are;
//  pulse:   lines "pulse N", "space N", "timeout N" in microseconds (mode2);
//  signed:  microseconds, marks positive, spaces negative;
//  flipper: a Flipper Zero infrared file, its raw and parsed signals;
//  pronto:  a learned Pronto hex code, its once and repeat parts;
//  c-array: C arrays of microseconds as Arduino sketches print them;
//  lirc:    the raw_codes of a LIRC configuration file.
// auto tells them apart by their content.
enum class CaptureFormat { kAuto, kCounts, kPulse, kSigned, kFlipper, kPronto, kCArray, kLirc };

std::optional<CaptureFormat> CaptureFormatNamed(std::string_view name);
std::string_view NameOf(CaptureFormat format);
// The names that a format option takes, for its help and its error:
// "auto, counts, ... or lirc".
const std::string& CaptureFormatNames();

// Whether a capture can be written in the format (signed, pulse, flipper,
// pronto and c-array), and their names as CaptureFormatNames gives them.
bool IsWritable(CaptureFormat format);
const std::string& WritableFormatNames();

}  // namespace formats
