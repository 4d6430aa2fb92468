#pragma once

#include <cstdint>
#include <optional>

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

// The key code of `key` with `modifiers` held. The BIOS has one code per key
// and modifier: of several, Alt wins, then Ctrl, then Shift. Shift does not
// change the codes of the cursor and editing keys.
int32_t BiosKeyCode(BiosKey key, BiosModifiers modifiers);
// F1 to F12 by number.
BiosKey FunctionKey(int number);
// The scan code that Alt with the main key of `character` gives: letters in
// either case, the digit row and the punctuation keys beside the letters.
std::optional<int> AltScanCode(char character);
