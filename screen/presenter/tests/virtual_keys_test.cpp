/*
 * Checks, table by table, how a pressed virtual key becomes a decision and how a typed character
 * becomes a code page 437 code. DecideKey either gives a code at once, leaves the key to the
 * character that follows, asks for the full screen switch, or ignores it. CharacterCode covers the
 * second path, so between them a key press must not be counted twice.
 */
#include "screen/presenter/virtual_keys.h"

#include <gtest/gtest.h>

#include "screen/key_queue.h"

namespace {

using namespace screen;
using namespace presenter;

using Kind = KeyDecision::Kind;

// Keys without a character are expected by their scan number: X(72) is the up arrow.
constexpr int32_t X(int scan) { return ExtendedKeyCode(scan); }

constexpr BiosModifiers kNone{};
constexpr BiosModifiers kShift{.shift = true};
constexpr BiosModifiers kCtrl{.ctrl = true};
constexpr BiosModifiers kAlt{.alt = true};

// The code is compared only when the kind is kCode; the other rows carry 0 as a filler.
struct KeyCase {
  const char* name;
  VirtualKeyPress press;
  Kind kind;
  int32_t code;
};

TEST(DecideKeyTest, GivesTheSameCodesAsTheOtherWindow) {
  // In a press, the third value is true only in the AltGr row, the fourth is the key's character,
  // and the fifth is false for cursor keys pressed on the keypad. That last one matters with Alt:
  // the separate up arrow gives X(152), the keypad's gives nothing. Ctrl with a letter gives its
  // place in the alphabet, 3 for c and 26 for z, with or without Shift.
  const KeyCase cases[] = {
      {"up", {vk::kUp, kNone}, Kind::kCode, X(72)},
      {"left", {vk::kLeft, kNone}, Kind::kCode, X(75)},
      {"home", {vk::kHome, kNone}, Kind::kCode, X(71)},
      {"end", {vk::kEnd, kNone}, Kind::kCode, X(79)},
      {"delete", {vk::kDelete, kNone}, Kind::kCode, X(83)},
      {"shift+delete is delete", {vk::kDelete, kShift}, Kind::kCode, X(83)},
      {"ctrl+left", {vk::kLeft, kCtrl}, Kind::kCode, X(115)},
      {"alt+up", {vk::kUp, kAlt}, Kind::kCode, X(152)},
      {"page down", {vk::kNext, kNone}, Kind::kCode, X(81)},
      {"F1", {vk::kF1, kNone}, Kind::kCode, X(59)},
      {"shift+F1", {vk::kF1, kShift}, Kind::kCode, X(84)},
      {"F12", {vk::kF12, kNone}, Kind::kCode, X(134)},
      {"enter", {vk::kReturn, kNone}, Kind::kCode, 13},
      {"ctrl+enter", {vk::kReturn, kCtrl}, Kind::kCode, 10},
      {"escape", {vk::kEscape, kNone}, Kind::kCode, 27},
      {"alt+escape", {vk::kEscape, kAlt}, Kind::kCode, X(1)},
      {"backspace", {vk::kBack, kNone}, Kind::kCode, 8},
      {"ctrl+backspace", {vk::kBack, kCtrl}, Kind::kCode, 127},
      {"tab", {vk::kTab, kNone}, Kind::kCode, 9},
      {"shift+tab", {vk::kTab, kShift}, Kind::kCode, X(15)},
      {"keypad 5 without num lock", {vk::kClear, kNone}, Kind::kCode, X(76)},
      {"ctrl+space", {vk::kSpace, kCtrl}, Kind::kCode, 32},
      {"ctrl+keypad minus", {vk::kSubtract, kCtrl}, Kind::kCode, X(142)},
      {"alt+F4 is the close button", {vk::kF4, kAlt}, Kind::kCode, kKeyClose},
      {"alt+a", {'A', kAlt, false, U'a'}, Kind::kCode, X(30)},
      {"alt+1", {'1', kAlt, false, U'1'}, Kind::kCode, X(120)},
      {"ctrl+c", {'C', kCtrl, false, U'c'}, Kind::kCode, 3},
      {"ctrl+shift+z", {'Z', {.shift = true, .ctrl = true}, false, U'z'}, Kind::kCode, 26},
      {"ctrl+[", {0xDB, kCtrl, false, U'['}, Kind::kCode, 27},
      {"alt+enter", {vk::kReturn, kAlt}, Kind::kToggleFullScreen, 0},
      {"a letter", {'A', kNone, false, U'a'}, Kind::kCharacter, 0},
      {"a shifted letter", {'A', kShift, false, U'a'}, Kind::kCharacter, 0},
      {"space", {vk::kSpace, kNone}, Kind::kCharacter, 0},
      {"keypad 7 with num lock", {vk::kNumpad0 + 7, kNone}, Kind::kCharacter, 0},
      {"keypad plus", {vk::kAdd, kNone}, Kind::kCharacter, 0},
      {"altgr+q types the layout's character",
       {'Q', {.ctrl = true, .alt = true}, true, U'q'},
       Kind::kCharacter,
       0},
      {"alt alone", {vk::kMenu, kAlt}, Kind::kNothing, 0},
      {"shift alone", {vk::kShift, kShift}, Kind::kNothing, 0},
      {"ctrl+1", {'1', kCtrl, false, U'1'}, Kind::kNothing, 0},
      {"alt with a key of no character", {0xE2, kAlt, false, 0}, Kind::kNothing, 0},
      {"ctrl+keypad 7", {vk::kNumpad0 + 7, kCtrl}, Kind::kNothing, 0},
      {"keypad home without num lock", {vk::kHome, kNone, false, 0, false}, Kind::kCode, X(71)},
      {"ctrl+keypad up without num lock", {vk::kUp, kCtrl, false, 0, false}, Kind::kCode, X(141)},
      {"alt+keypad up without num lock", {vk::kUp, kAlt, false, 0, false}, Kind::kNothing, 0},
  };
  for (const KeyCase& c : cases) {
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.name);
    const KeyDecision decision = DecideKey(c.press);
    EXPECT_EQ(decision.kind, c.kind);
    if (c.kind == Kind::kCode) {
      EXPECT_EQ(decision.code, c.code);
    }
  }
}

// The result is the code page 437 code, or -1 for a character to be dropped. Carriage return must
// give -1 because Enter already gets 13 from DecideKey and would otherwise arrive twice.
TEST(CharacterCodeTest, TypedCharactersInCodePage437) {
  EXPECT_EQ(CharacterCode(u'a'), 'a');
  EXPECT_EQ(CharacterCode(u' '), 32);
  EXPECT_EQ(CharacterCode(u'\u00E4'), 0x84);  // a umlaut
  EXPECT_EQ(CharacterCode(u'\u00DF'), 0xE1);  // sharp s
  EXPECT_EQ(CharacterCode(u'\u00B5'), 0xE6);  // micro
  EXPECT_EQ(CharacterCode(u'\u20AC'), -1);    // the euro sign has no code
  EXPECT_EQ(CharacterCode(u'\r'), -1);        // control characters come as keys
}

}  // namespace
