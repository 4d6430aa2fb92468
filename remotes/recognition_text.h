#pragma once

#include <cstdint>
#include <string>

#include "remotes/recognisers.h"

namespace remotes {

// A recognised coding with its fields, "NEC: address 0x04, command 0x08", or
// "unknown: " and the reason.
std::string RecognitionText(const Recognition& recognition);

// One field's value as RecognitionText shows it: "0x04", "12" or a hex text.
std::string FieldValueText(const Field& field);

// "0x" and the value in upper-case hex, with leading zeros to at least
// `digits` digits: "0x04" for 4 and 2.
std::string HexText(uint64_t value, int digits);

}  // namespace remotes
