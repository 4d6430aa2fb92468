#pragma once

#include <string>
#include <string_view>

namespace formats {

// The text with every byte outside printable ASCII written as \xNN, so that a
// file's escape sequences or NUL bytes never reach the terminal raw.
std::string Printable(std::string_view text);

}  // namespace formats
