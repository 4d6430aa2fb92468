#include "screen/bios_keys.h"

#include <array>
#include <string_view>

namespace screen {

namespace {

// The keys of each letter row have consecutive scan codes from the number
// given; the digit row is the exception, Alt+1 to Alt+= give 120 to 131.
struct ScanRow {
  std::string_view keys;
  int first_scan;
};
constexpr std::array<ScanRow, 4> kAltRows = {{
    {"qwertyuiop[]", 16},
    {"asdfghjkl;'`", 30},
    {"\\zxcvbnm,./", 43},
    {"1234567890-=", 120},
}};

}  // namespace

std::optional<BiosKey> FunctionKey(int number) {
  constexpr int kFunctionKeys = 12;
  if (number < 1 || number > kFunctionKeys) return std::nullopt;
  return static_cast<BiosKey>(static_cast<int>(BiosKey::kF1) + number - 1);
}

std::optional<int> AltScanCode(char character) {
  const char lower = (character >= 'A' && character <= 'Z') ? character - 'A' + 'a' : character;
  for (const ScanRow& row : kAltRows) {
    const size_t at = row.keys.find(lower);
    if (at != std::string_view::npos) return row.first_scan + static_cast<int>(at);
  }
  return std::nullopt;
}

}  // namespace screen
