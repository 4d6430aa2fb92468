#pragma once

#include <cstdint>
#include <string_view>

#include "screen/text_screen.h"

namespace capture {

// The number an answer line gives. The item is the first word of the line
// (leading blanks skipped, up to a blank or comma, at most 11 characters; a
// double quote opens a stretch that may hold blanks and commas). Its value is
// an optional sign and the digits that follow, 0 when there are none;
// values beyond the 32-bit range saturate to the nearest limit.
int32_t NumberFromLine(std::string_view line);

// Prints `prompt` at the cursor, reads a line with the line editor, ends the
// line and returns the number the answer gives.
int32_t ReadNumber(screen::TextScreen& screen, std::string_view prompt);

}  // namespace capture
