#pragma once

#include <string>

#include "remotes/recognisers.h"

namespace remotes {

// A recognised coding with its fields, "NEC: address 0x04, command 0x08", or
// "unknown: " and the reason.
std::string RecognitionText(const Recognition& recognition);

// One field's value as RecognitionText shows it: "0x04", "12" or a hex text.
std::string FieldValueText(const Field& field);

}  // namespace remotes
