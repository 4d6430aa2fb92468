#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "screen/key_queue.h"

// The keys without a character, as the PC keyboard BIOS codes them; the
// window and the terminal both give these codes.
enum class BiosKey {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12
};

struct BiosModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The BIOS extended codes of a key alone and with Shift, Ctrl or Alt held.
struct BiosCodes {
  int plain, shift, ctrl, alt;
};

// In the order of BiosKey.
inline constexpr std::array<BiosCodes, 22> kBiosCodes = {{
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

// The key code of `key` with `modifiers` held. The BIOS has one code per key
// and modifier: of several, Alt wins, then Ctrl, then Shift. Shift does not
// change the codes of the cursor and editing keys.
constexpr int32_t BiosKeyCode(BiosKey key, BiosModifiers modifiers) {
  const BiosCodes& codes = kBiosCodes[static_cast<size_t>(key)];
  if (modifiers.alt) return ExtendedKeyCode(codes.alt);
  if (modifiers.ctrl) return ExtendedKeyCode(codes.ctrl);
  if (modifiers.shift) return ExtendedKeyCode(codes.shift);
  return ExtendedKeyCode(codes.plain);
}

// The codes that the line editor and the window name.
inline constexpr int32_t kKeyUp = BiosKeyCode(BiosKey::kUp, {});
inline constexpr int32_t kKeyDown = BiosKeyCode(BiosKey::kDown, {});
inline constexpr int32_t kKeyLeft = BiosKeyCode(BiosKey::kLeft, {});
inline constexpr int32_t kKeyRight = BiosKeyCode(BiosKey::kRight, {});
inline constexpr int32_t kKeyHome = BiosKeyCode(BiosKey::kHome, {});
inline constexpr int32_t kKeyEnd = BiosKeyCode(BiosKey::kEnd, {});
inline constexpr int32_t kKeyDelete = BiosKeyCode(BiosKey::kDelete, {});
// The window's close button gives the code of Alt+F4.
inline constexpr int32_t kKeyClose = BiosKeyCode(BiosKey::kF4, {.alt = true});

// F1 to F12 by number; nothing for any other number.
std::optional<BiosKey> FunctionKey(int number);
// The scan code that Alt with the main key of `character` gives: letters in
// either case, the digit row and the punctuation keys beside the letters.
std::optional<int> AltScanCode(char character);
