#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "screen/key_queue.h"

namespace screen {

// The keys that a PC keyboard BIOS gives codes of their own, as it codes
// them; the window and the terminal both give these codes. Most have no
// character; Enter, Escape, Backspace, Tab and the keypad's keys give one
// that is also their code, and Space and the keypad's / * - + give theirs
// through the desktop's text alone or with Shift.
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
  kF12,
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kSpace,
  kKeypad5,  // the keypad's middle key without Num Lock
  kKeypadDivide,
  kKeypadMultiply,
  kKeypadMinus,
  kKeypadPlus,
};

struct BiosModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Where a key with its modifiers has no code of its own: its character, if
// any, is what it types.
inline constexpr int32_t kNoBiosCode = -1;

// The key codes of a key alone and with Shift, Ctrl or Alt held.
struct BiosCodes {
  int32_t plain, shift, ctrl, alt;
};

namespace bios_table {
constexpr int32_t X(int scan) { return ExtendedKeyCode(scan); }
constexpr int32_t kNone = kNoBiosCode;
// A key without a character: every code is an extended one.
constexpr BiosCodes Extended(int plain, int shift, int ctrl, int alt) {
  return {X(plain), X(shift), X(ctrl), X(alt)};
}
}  // namespace bios_table

// In the order of BiosKey.
inline constexpr std::array<BiosCodes, 32> kBiosCodes = [] {
  using namespace bios_table;
  return std::array<BiosCodes, 32>{{
      Extended(72, 72, 141, 152),      // up
      Extended(80, 80, 145, 160),      // down
      Extended(77, 77, 116, 157),      // right
      Extended(75, 75, 115, 155),      // left
      Extended(71, 71, 119, 151),      // Home
      Extended(79, 79, 117, 159),      // End
      Extended(73, 73, 132, 153),      // Page Up
      Extended(81, 81, 118, 161),      // Page Down
      Extended(82, 82, 146, 162),      // Insert
      Extended(83, 83, 147, 163),      // Delete
      Extended(59, 84, 94, 104),       // F1
      Extended(60, 85, 95, 105),       // F2
      Extended(61, 86, 96, 106),       // F3
      Extended(62, 87, 97, 107),       // F4
      Extended(63, 88, 98, 108),       // F5
      Extended(64, 89, 99, 109),       // F6
      Extended(65, 90, 100, 110),      // F7
      Extended(66, 91, 101, 111),      // F8
      Extended(67, 92, 102, 112),      // F9
      Extended(68, 93, 103, 113),      // F10
      Extended(133, 135, 137, 139),    // F11
      Extended(134, 136, 138, 140),    // F12
      {13, 13, 10, X(28)},             // Enter; with Ctrl a line feed
      {27, 27, 27, X(1)},              // Escape
      {8, 8, 127, X(14)},              // Backspace
      {9, X(15), X(148), X(165)},      // Tab
      {kNone, kNone, 32, 32},          // Space
      {X(76), X(76), X(143), kNone},   // keypad 5
      {kNone, kNone, X(149), X(164)},  // keypad /
      {kNone, kNone, X(150), X(55)},   // keypad *
      {kNone, kNone, X(142), X(74)},   // keypad -
      {kNone, kNone, X(144), X(78)},   // keypad +
  }};
}();

// The key code of `key` with `modifiers` held, or kNoBiosCode. The BIOS
// has one code per key and modifier: of several, Alt wins, then Ctrl, then
// Shift. Shift does not change the codes of the cursor and editing keys.
constexpr int32_t BiosKeyCode(BiosKey key, BiosModifiers modifiers) {
  const BiosCodes& codes = kBiosCodes[static_cast<size_t>(key)];
  if (modifiers.alt) return codes.alt;
  if (modifiers.ctrl) return codes.ctrl;
  if (modifiers.shift) return codes.shift;
  return codes.plain;
}

// The codes that the line editor and the presenters name.
inline constexpr int32_t kKeyUp = BiosKeyCode(BiosKey::kUp, {});
inline constexpr int32_t kKeyDown = BiosKeyCode(BiosKey::kDown, {});
inline constexpr int32_t kKeyLeft = BiosKeyCode(BiosKey::kLeft, {});
inline constexpr int32_t kKeyRight = BiosKeyCode(BiosKey::kRight, {});
inline constexpr int32_t kKeyHome = BiosKeyCode(BiosKey::kHome, {});
inline constexpr int32_t kKeyEnd = BiosKeyCode(BiosKey::kEnd, {});
inline constexpr int32_t kKeyDelete = BiosKeyCode(BiosKey::kDelete, {});
inline constexpr int32_t kKeyEnter = BiosKeyCode(BiosKey::kEnter, {});
inline constexpr int32_t kKeyLineFeed = BiosKeyCode(BiosKey::kEnter, {.ctrl = true});
inline constexpr int32_t kKeyEscape = BiosKeyCode(BiosKey::kEscape, {});
inline constexpr int32_t kKeyBackspace = BiosKeyCode(BiosKey::kBackspace, {});
inline constexpr int32_t kKeyTab = BiosKeyCode(BiosKey::kTab, {});
// The window's close button gives the code of Alt+F4.
inline constexpr int32_t kKeyClose = BiosKeyCode(BiosKey::kF4, {.alt = true});

// F1 to F12 by number; nothing for any other number.
std::optional<BiosKey> FunctionKey(int number);
// The scan code that Alt with the main key of `character` gives: letters in
// either case, the digit row and the punctuation keys beside the letters.
std::optional<int> AltScanCode(char character);

}  // namespace screen
