#include "screen/bios_keys.h"

#include <array>
#include <string_view>

#include "screen/key_queue.h"

namespace {

struct BiosCodes {
  int plain, shift, ctrl, alt;
};

// In the order of BiosKey.
constexpr std::array<BiosCodes, 22> kBiosCodes = {{
    {72, 72, 141, 152},    // up
    {80, 80, 145, 160},    // down
    {77, 77, 116, 157},    // right
    {75, 75, 115, 155},    // left
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // Page Up
    {81, 81, 118, 161},    // Page Down
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Delete
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
}};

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

int32_t BiosKeyCode(BiosKey key, BiosModifiers modifiers) {
  const BiosCodes& codes = kBiosCodes[static_cast<size_t>(key)];
  if (modifiers.alt) return ExtendedKeyCode(codes.alt);
  if (modifiers.ctrl) return ExtendedKeyCode(codes.ctrl);
  if (modifiers.shift) return ExtendedKeyCode(codes.shift);
  return ExtendedKeyCode(codes.plain);
}

BiosKey FunctionKey(int number) {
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
