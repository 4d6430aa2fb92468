#include "screen/presenter/virtual_keys.h"

#include <array>
#include <optional>

#include "screen/cp437.h"
#include "screen/key_queue.h"

namespace presenter {

using namespace screen;

namespace {

using Kind = KeyDecision::Kind;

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

// Keys whose codes the table gives where they have one; without one the
// press is left to its character message.
constexpr std::array<BiosKeyRow, 10> kKeysWithCodes = {{
    {vk::kReturn, BiosKey::kEnter},
    {vk::kEscape, BiosKey::kEscape},
    {vk::kBack, BiosKey::kBackspace},
    {vk::kTab, BiosKey::kTab},
    {vk::kClear, BiosKey::kKeypad5},
    {vk::kSpace, BiosKey::kSpace},
    {vk::kDivide, BiosKey::kKeypadDivide},
    {vk::kMultiply, BiosKey::kKeypadMultiply},
    {vk::kSubtract, BiosKey::kKeypadMinus},
    {vk::kAdd, BiosKey::kKeypadPlus},
}};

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
    return scan ? Code(ExtendedKeyCode(*scan)) : Nothing();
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
  for (const BiosKeyRow& row : kKeysWithCodes) {
    if (row.key != press.key) continue;
    // Alt+Enter switches full screen above; Enter with AltGr types its character.
    if (row.bios == BiosKey::kEnter && modifiers.alt) return Character();
    const int32_t code = BiosKeyCode(row.bios, modifiers);
    return code == kNoBiosCode ? Character() : Code(code);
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

}  // namespace presenter
