#pragma once

#include <cstdint>

#include "screen/bios_keys.h"

namespace presenter {

// Windows virtual-key codes of the keys the window gives codes for; the
// values are fixed by the Windows API. Kept here, free of windows.h, so that
// the key table is checked on every platform.
namespace vk {
inline constexpr unsigned kBack = 0x08;
inline constexpr unsigned kTab = 0x09;
inline constexpr unsigned kClear = 0x0C;  // keypad 5 without Num Lock
inline constexpr unsigned kReturn = 0x0D;
inline constexpr unsigned kShift = 0x10;
inline constexpr unsigned kControl = 0x11;
inline constexpr unsigned kMenu = 0x12;  // Alt
inline constexpr unsigned kEscape = 0x1B;
inline constexpr unsigned kSpace = 0x20;
inline constexpr unsigned kPrior = 0x21;  // Page Up
inline constexpr unsigned kNext = 0x22;   // Page Down
inline constexpr unsigned kEnd = 0x23;
inline constexpr unsigned kHome = 0x24;
inline constexpr unsigned kLeft = 0x25;
inline constexpr unsigned kUp = 0x26;
inline constexpr unsigned kRight = 0x27;
inline constexpr unsigned kDown = 0x28;
inline constexpr unsigned kInsert = 0x2D;
inline constexpr unsigned kDelete = 0x2E;
inline constexpr unsigned kNumpad0 = 0x60;
inline constexpr unsigned kNumpad9 = 0x69;
inline constexpr unsigned kMultiply = 0x6A;
inline constexpr unsigned kAdd = 0x6B;
inline constexpr unsigned kSubtract = 0x6D;
inline constexpr unsigned kDecimal = 0x6E;
inline constexpr unsigned kDivide = 0x6F;
inline constexpr unsigned kF1 = 0x70;
inline constexpr unsigned kF4 = 0x73;
inline constexpr unsigned kF12 = 0x7B;
}  // namespace vk

// A key down message of the window: the virtual key, the modifiers held,
// whether the right Alt with the left Ctrl is AltGr (a third level of the
// keyboard layout), the character the key types without modifiers (the
// layout's own, 0 for none; letters in either case), and whether it is an
// extended key (the cursor block's keys are; the keypad's, which give the
// same virtual keys with Num Lock off, are not).
struct VirtualKeyPress {
  unsigned key = 0;
  screen::BiosModifiers modifiers;
  bool alt_gr = false;
  char32_t main_character = 0;
  bool extended = true;
};

// What a key down asks of the window.
struct KeyDecision {
  enum class Kind {
    kCharacter,         // the key's character message decides (a typed character)
    kCode,              // queue `code`, and no character for this press
    kNothing,           // queue nothing for this press
    kToggleFullScreen,  // Alt+Enter
  };
  Kind kind = Kind::kCharacter;
  int32_t code = 0;
};

// The same key codes as the other window: a PC keyboard BIOS's, Alt before
// Ctrl before Shift; Alt+F4 is the close button's code.
KeyDecision DecideKey(const VirtualKeyPress& press);

// The code page 437 code of a typed UTF-16 character, or -1 when it has none.
int32_t CharacterCode(char16_t character);

}  // namespace presenter
