#include "screen/presenter/window_keys_sdl.h"

#include <array>

#include "screen/bios_keys.h"
#include "screen/cp437.h"
#include "screen/key_queue.h"
#include "screen/utf8.h"

namespace presenter {

using namespace screen;

namespace {

struct BiosKeyRow {
  SDL_Keycode key;
  BiosKey bios;
};
constexpr std::array<BiosKeyRow, 22> kBiosKeys = {{
    {SDLK_UP, BiosKey::kUp},         {SDLK_DOWN, BiosKey::kDown},
    {SDLK_RIGHT, BiosKey::kRight},   {SDLK_LEFT, BiosKey::kLeft},
    {SDLK_HOME, BiosKey::kHome},     {SDLK_END, BiosKey::kEnd},
    {SDLK_PAGEUP, BiosKey::kPageUp}, {SDLK_PAGEDOWN, BiosKey::kPageDown},
    {SDLK_INSERT, BiosKey::kInsert}, {SDLK_DELETE, BiosKey::kDelete},
    {SDLK_F1, BiosKey::kF1},         {SDLK_F2, BiosKey::kF2},
    {SDLK_F3, BiosKey::kF3},         {SDLK_F4, BiosKey::kF4},
    {SDLK_F5, BiosKey::kF5},         {SDLK_F6, BiosKey::kF6},
    {SDLK_F7, BiosKey::kF7},         {SDLK_F8, BiosKey::kF8},
    {SDLK_F9, BiosKey::kF9},         {SDLK_F10, BiosKey::kF10},
    {SDLK_F11, BiosKey::kF11},       {SDLK_F12, BiosKey::kF12},
}};

// Other keys that give their codes from the key down alone: their
// characters are their codes. Alt with Enter switches full screen.
constexpr std::array<BiosKeyRow, 4> kFixedKeys = {{
    {SDLK_RETURN, BiosKey::kEnter},
    {SDLK_KP_ENTER, BiosKey::kEnter},
    {SDLK_ESCAPE, BiosKey::kEscape},
    {SDLK_BACKSPACE, BiosKey::kBackspace},
}};

// The keypad's digits and point: the keys of the cursor block when Num Lock
// is off (or Shift reverses it), characters through text input otherwise.
// With Alt they queue nothing.
struct KeypadKey {
  SDL_Keycode key;
  int32_t plain, ctrl;
};
constexpr KeypadKey CursorBlock(SDL_Keycode key, BiosKey bios) {
  return {key, BiosKeyCode(bios, {}), BiosKeyCode(bios, {.ctrl = true})};
}
constexpr std::array<KeypadKey, 11> kKeypadKeys = {{
    CursorBlock(SDLK_KP_7, BiosKey::kHome),
    CursorBlock(SDLK_KP_8, BiosKey::kUp),
    CursorBlock(SDLK_KP_9, BiosKey::kPageUp),
    CursorBlock(SDLK_KP_4, BiosKey::kLeft),
    // The keypad's middle key has no key of its own in the cursor block.
    CursorBlock(SDLK_KP_5, BiosKey::kKeypad5),
    CursorBlock(SDLK_KP_6, BiosKey::kRight),
    CursorBlock(SDLK_KP_1, BiosKey::kEnd),
    CursorBlock(SDLK_KP_2, BiosKey::kDown),
    CursorBlock(SDLK_KP_3, BiosKey::kPageDown),
    CursorBlock(SDLK_KP_0, BiosKey::kInsert),
    CursorBlock(SDLK_KP_PERIOD, BiosKey::kDelete),
}};

// Keys that give a character alone or with Shift, and codes with Ctrl or Alt.
constexpr std::array<BiosKeyRow, 6> kCharacterKeysWithCodes = {{
    {SDLK_TAB, BiosKey::kTab},
    {SDLK_SPACE, BiosKey::kSpace},
    {SDLK_KP_DIVIDE, BiosKey::kKeypadDivide},
    {SDLK_KP_MULTIPLY, BiosKey::kKeypadMultiply},
    {SDLK_KP_MINUS, BiosKey::kKeypadMinus},
    {SDLK_KP_PLUS, BiosKey::kKeypadPlus},
}};

// The code of the row's key with SDL's `modifiers` held; nothing where the
// table has none.
std::optional<int32_t> Pick(const BiosKeyRow& row, uint16_t modifiers) {
  const int32_t code = BiosKeyCode(row.bios, {.shift = (modifiers & KMOD_SHIFT) != 0,
                                              .ctrl = (modifiers & KMOD_CTRL) != 0,
                                              .alt = (modifiers & KMOD_ALT) != 0});
  if (code == kNoBiosCode) return std::nullopt;
  return code;
}

std::optional<int32_t> CursorOrFunctionKeyCode(SDL_Keycode key, uint16_t modifiers) {
  for (const BiosKeyRow& row : kBiosKeys) {
    if (row.key == key) return Pick(row, modifiers);
  }
  return std::nullopt;
}

std::optional<int32_t> KeypadCode(const KeypadKey& keypad, uint16_t modifiers) {
  if (modifiers & KMOD_ALT) return std::nullopt;
  if (modifiers & KMOD_CTRL) return keypad.ctrl;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (num_lock != shift) return std::nullopt;
  return keypad.plain;
}

// Alt with a main key gives that key's scan code.
std::optional<int32_t> AltCharacterCode(SDL_Keycode key) {
  if (key < 0x21 || key > 0x7E) return std::nullopt;
  if (const std::optional<int> scan = AltScanCode(static_cast<char>(key))) {
    return ExtendedKeyCode(*scan);
  }
  return std::nullopt;
}

// Ctrl with a letter gives 1 to 26, with [ \ ] the codes 27 to 29.
std::optional<int32_t> CtrlCharacterCode(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return key - SDLK_a + 1;
  if (key == SDLK_LEFTBRACKET) return 27;
  if (key == SDLK_BACKSLASH) return 28;
  if (key == SDLK_RIGHTBRACKET) return 29;
  return std::nullopt;
}

// A key whose key code is the character it types without modifiers.
bool IsCharacterKey(SDL_Keycode key) {
  return key >= 0x20 && key != SDLK_DELETE && (key & SDLK_SCANCODE_MASK) == 0;
}

// Whether `text` is just the character of `key`, in either case: then right
// Alt was an Alt key, not AltGr.
bool IsKeysOwnText(SDL_Keycode key, std::string_view text) {
  const std::vector<char32_t> code_points = DecodeUtf8(text);
  if (code_points.size() != 1) return false;
  const char32_t typed = code_points.front();
  const auto own = static_cast<char32_t>(key);
  return typed == own || (own >= U'a' && own <= U'z' && typed == own - U'a' + U'A');
}

bool IsEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

std::optional<int32_t> KeyDownCode(SDL_Keycode key, uint16_t modifiers) {
  if (auto code = CursorOrFunctionKeyCode(key, modifiers)) return code;
  for (const BiosKeyRow& row : kFixedKeys) {
    if (row.key == key) return Pick(row, modifiers);
  }
  for (const KeypadKey& keypad : kKeypadKeys) {
    if (keypad.key == key) return KeypadCode(keypad, modifiers);
  }
  for (const BiosKeyRow& row : kCharacterKeysWithCodes) {
    if (row.key == key) return Pick(row, modifiers);
  }
  if (modifiers & KMOD_ALT) return AltCharacterCode(key);
  if (modifiers & KMOD_CTRL) return CtrlCharacterCode(key);
  return std::nullopt;
}

std::vector<int32_t> TextCodes(std::string_view utf8) {
  std::vector<int32_t> codes;
  for (char32_t code_point : DecodeUtf8(utf8)) {
    if (std::optional<uint8_t> code = UnicodeToCp437(code_point)) codes.push_back(*code);
  }
  return codes;
}

void KeyTranslator::OnEvent(const SDL_Event& event, KeyActions& actions) {
  switch (event.type) {
    case SDL_KEYDOWN:
      Settle(actions);
      OnKeyDown(event.key.keysym, actions);
      break;
    case SDL_KEYUP:
      // Text of a key press comes before its key up; text after it (from an
      // input method) stands on its own.
      Settle(actions);
      rule_ = TextRule::kAccept;
      break;
    case SDL_TEXTINPUT:
      OnText(event.text.text, actions);
      break;
    default:
      Settle(actions);
      break;
  }
}

void KeyTranslator::EndOfEvents(KeyActions& actions) { Settle(actions); }

void KeyTranslator::OnKeyDown(const SDL_Keysym& keysym, KeyActions& actions) {
  const uint16_t modifiers = keysym.mod;
  if (IsEnter(keysym.sym) && (modifiers & KMOD_ALT)) {
    actions.toggle_full_screen = true;
    rule_ = TextRule::kDrop;
    return;
  }
  const std::optional<int32_t> code = KeyDownCode(keysym.sym, modifiers);
  if (IsCharacterKey(keysym.sym) && (modifiers & KMOD_RALT) && !(modifiers & KMOD_LALT)) {
    waiting_key_ = keysym.sym;
    waiting_code_ = code;
    rule_ = TextRule::kDecide;
    return;
  }
  if (code) actions.codes.push_back(*code);
  rule_ = code || (modifiers & (KMOD_CTRL | KMOD_ALT)) ? TextRule::kDrop : TextRule::kAccept;
}

void KeyTranslator::OnText(std::string_view text, KeyActions& actions) {
  if (rule_ == TextRule::kDrop) return;
  if (rule_ == TextRule::kDecide) {
    rule_ = TextRule::kDrop;
    if (IsKeysOwnText(waiting_key_, text)) {
      if (waiting_code_) actions.codes.push_back(*waiting_code_);
      return;
    }
  }
  for (int32_t code : TextCodes(text)) actions.codes.push_back(code);
}

void KeyTranslator::Settle(KeyActions& actions) {
  if (rule_ != TextRule::kDecide) return;
  if (waiting_code_) actions.codes.push_back(*waiting_code_);
  rule_ = TextRule::kDrop;
}

}  // namespace presenter
