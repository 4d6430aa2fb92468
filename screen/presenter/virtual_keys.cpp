#include "screen/presenter/virtual_keys.h"

#include <array>
#include <optional>

#include "screen/cp437.h"
#include "screen/key_queue.h"

namespace {

using Kind = KeyDecision::Kind;

constexpr int32_t kNone = -1;
constexpr int32_t X(int scan) { return ExtendedKeyCode(scan); }

KeyDecision Code(int32_t code) { return {Kind::kCode, code}; }
KeyDecision Nothing() { return {Kind::kNothing, 0}; }
KeyDecision Character() { return {Kind::kCharacter, 0}; }

struct BiosKeyRow {
  unsigned key;
  BiosKey bios;
};
constexpr std::array<BiosKeyRow, 10> kCursorKeys = {{
    {vk::kUp, BiosKey::kUp},
    {vk::kDown, BiosKey::kDown},
    {vk::kRight, BiosKey::kRight},
    {vk::kLeft, BiosKey::kLeft},
    {vk::kHome, BiosKey::kHome},
    {vk::kEnd, BiosKey::kEnd},
    {vk::kPrior, BiosKey::kPageUp},
    {vk::kNext, BiosKey::kPageDown},
    {vk::kInsert, BiosKey::kInsert},
    {vk::kDelete, BiosKey::kDelete},
}};

// One key's codes alone and with Shift, Ctrl and Alt held; kNone leaves the
// press to its character message.
struct KeyRow {
  unsigned key;
  int32_t plain, shift, ctrl, alt;
};
constexpr std::array<KeyRow, 10> kKeysWithCodes = {{
    {vk::kReturn, 13, 13, 10, kNone},
    {vk::kEscape, 27, 27, 27, X(1)},
    {vk::kBack, 8, 8, 127, X(14)},
    {vk::kTab, 9, X(15), X(148), X(165)},
    {vk::kClear, X(76), X(76), X(143), kNone},
    {vk::kSpace, kNone, kNone, 32, 32},
    {vk::kDivide, kNone, kNone, X(149), X(164)},
    {vk::kMultiply, kNone, kNone, X(150), X(55)},
    {vk::kSubtract, kNone, kNone, X(142), X(74)},
    {vk::kAdd, kNone, kNone, X(144), X(78)},
}};

int32_t Pick(const KeyRow& row, BiosModifiers modifiers) {
  if (modifiers.alt) return row.alt;
  if (modifiers.ctrl) return row.ctrl;
  if (modifiers.shift) return row.shift;
  return row.plain;
}

bool IsCursorKey(unsigned key) {
  for (const BiosKeyRow& row : kCursorKeys) {
    if (row.key == key) return true;
  }
  return false;
}

std::optional<BiosKey> CursorOrFunctionKey(unsigned key) {
  for (const BiosKeyRow& row : kCursorKeys) {
    if (row.key == key) return row.bios;
  }
  if (key >= vk::kF1 && key <= vk::kF12) return FunctionKey(static_cast<int>(key - vk::kF1) + 1);
  return std::nullopt;
}

bool IsModifierKey(unsigned key) {
  return key == vk::kShift || key == vk::kControl || key == vk::kMenu;
}

// Alt with a main key gives that key's scan code; Ctrl with a letter 1 to
// 26, with [ \ ] the codes 27 to 29; other combinations queue nothing.
KeyDecision ModifiedCharacterKey(const VirtualKeyPress& press) {
  const char32_t main = press.main_character;
  const bool ascii = main > 0x20 && main < 0x7F;
  if (press.modifiers.alt) {
    if (!ascii) return Nothing();
    const std::optional<int> scan = AltScanCode(static_cast<char>(main));
    return scan ? Code(X(*scan)) : Nothing();
  }
  const char32_t lower = main >= U'A' && main <= U'Z' ? main - U'A' + U'a' : main;
  if (lower >= U'a' && lower <= U'z') return Code(static_cast<int32_t>(lower - U'a' + 1));
  if (lower == U'[') return Code(27);
  if (lower == U'\\') return Code(28);
  if (lower == U']') return Code(29);
  return Nothing();
}

}  // namespace

KeyDecision DecideKey(const VirtualKeyPress& press) {
  const BiosModifiers& modifiers = press.modifiers;
  if (IsModifierKey(press.key)) return Nothing();
  if (modifiers.alt && !press.alt_gr) {
    if (press.key == vk::kF4) return Code(kKeyClose);
    if (press.key == vk::kReturn) return {Kind::kToggleFullScreen, 0};
  }
  // The keypad's cursor keys with Alt are for typing a character by its code.
  if (IsCursorKey(press.key) && !press.extended && modifiers.alt) return Nothing();
  if (const std::optional<BiosKey> bios = CursorOrFunctionKey(press.key)) {
    return Code(BiosKeyCode(*bios, modifiers));
  }
  for (const KeyRow& row : kKeysWithCodes) {
    if (row.key != press.key) continue;
    const int32_t code = Pick(row, modifiers);
    return code == kNone ? Character() : Code(code);
  }
  // AltGr types the layout's third-level characters.
  if (press.alt_gr) return Character();
  // The keypad's digits and point type characters with Num Lock on; with
  // Ctrl or Alt they give nothing.
  const bool keypad =
      (press.key >= vk::kNumpad0 && press.key <= vk::kNumpad9) || press.key == vk::kDecimal;
  if (keypad) return modifiers.alt || modifiers.ctrl ? Nothing() : Character();
  if (modifiers.alt || modifiers.ctrl) return ModifiedCharacterKey(press);
  return Character();
}

int32_t CharacterCode(char16_t character) {
  const std::optional<uint8_t> code = UnicodeToCp437(character);
  return code ? *code : -1;
}
