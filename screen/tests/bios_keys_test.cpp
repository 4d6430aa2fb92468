#include "screen/bios_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "screen/key_queue.h"

namespace {

using namespace screen;

constexpr int32_t X(int scan) { return ExtendedKeyCode(scan); }

constexpr BiosModifiers kShift{.shift = true};
constexpr BiosModifiers kCtrl{.ctrl = true};
constexpr BiosModifiers kAlt{.alt = true};

TEST(BiosKeyCodeTest, GivesThePcKeyboardCodes) {
  const struct {
    const char* name;
    BiosKey key;
    BiosModifiers modifiers;
    int32_t code;
  } cases[] = {
      {"up", BiosKey::kUp, {}, X(72)},
      {"down", BiosKey::kDown, {}, X(80)},
      {"left", BiosKey::kLeft, {}, X(75)},
      {"right", BiosKey::kRight, {}, X(77)},
      {"home", BiosKey::kHome, {}, X(71)},
      {"end", BiosKey::kEnd, {}, X(79)},
      {"page up", BiosKey::kPageUp, {}, X(73)},
      {"page down", BiosKey::kPageDown, {}, X(81)},
      {"insert", BiosKey::kInsert, {}, X(82)},
      {"delete", BiosKey::kDelete, {}, X(83)},
      {"shift+delete is delete", BiosKey::kDelete, kShift, X(83)},
      {"ctrl+left", BiosKey::kLeft, kCtrl, X(115)},
      {"ctrl+right", BiosKey::kRight, kCtrl, X(116)},
      {"ctrl+end", BiosKey::kEnd, kCtrl, X(117)},
      {"ctrl+page down", BiosKey::kPageDown, kCtrl, X(118)},
      {"ctrl+home", BiosKey::kHome, kCtrl, X(119)},
      {"ctrl+page up", BiosKey::kPageUp, kCtrl, X(132)},
      {"ctrl+up", BiosKey::kUp, kCtrl, X(141)},
      {"ctrl+down", BiosKey::kDown, kCtrl, X(145)},
      {"ctrl+insert", BiosKey::kInsert, kCtrl, X(146)},
      {"ctrl+delete", BiosKey::kDelete, kCtrl, X(147)},
      {"alt+home", BiosKey::kHome, kAlt, X(151)},
      {"alt+up", BiosKey::kUp, kAlt, X(152)},
      {"alt+page up", BiosKey::kPageUp, kAlt, X(153)},
      {"alt+left", BiosKey::kLeft, kAlt, X(155)},
      {"alt+right", BiosKey::kRight, kAlt, X(157)},
      {"alt+end", BiosKey::kEnd, kAlt, X(159)},
      {"alt+down", BiosKey::kDown, kAlt, X(160)},
      {"alt+page down", BiosKey::kPageDown, kAlt, X(161)},
      {"alt+insert", BiosKey::kInsert, kAlt, X(162)},
      {"alt+delete", BiosKey::kDelete, kAlt, X(163)},
      {"f1", BiosKey::kF1, {}, X(59)},
      {"f10", BiosKey::kF10, {}, X(68)},
      {"f11", BiosKey::kF11, {}, X(133)},
      {"f12", BiosKey::kF12, {}, X(134)},
      {"shift+f1", BiosKey::kF1, kShift, X(84)},
      {"shift+f10", BiosKey::kF10, kShift, X(93)},
      {"ctrl+f1", BiosKey::kF1, kCtrl, X(94)},
      {"ctrl+f10", BiosKey::kF10, kCtrl, X(103)},
      {"alt+f1", BiosKey::kF1, kAlt, X(104)},
      {"alt+f4 is the close code", BiosKey::kF4, kAlt, 27647},
      {"alt+f10", BiosKey::kF10, kAlt, X(113)},
      {"shift+f11", BiosKey::kF11, kShift, X(135)},
      {"shift+f12", BiosKey::kF12, kShift, X(136)},
      {"ctrl+f11", BiosKey::kF11, kCtrl, X(137)},
      {"ctrl+f12", BiosKey::kF12, kCtrl, X(138)},
      {"alt+f11", BiosKey::kF11, kAlt, X(139)},
      {"alt+f12", BiosKey::kF12, kAlt, X(140)},
      {"alt wins over ctrl and shift",
       BiosKey::kF2,
       {.shift = true, .ctrl = true, .alt = true},
       X(105)},
      {"ctrl wins over shift", BiosKey::kF2, {.shift = true, .ctrl = true}, X(95)},
      {"enter", BiosKey::kEnter, {}, 13},
      {"ctrl+enter is line feed", BiosKey::kEnter, kCtrl, 10},
      {"alt+enter", BiosKey::kEnter, kAlt, X(28)},
      {"escape", BiosKey::kEscape, kCtrl, 27},
      {"alt+escape", BiosKey::kEscape, kAlt, X(1)},
      {"backspace", BiosKey::kBackspace, kShift, 8},
      {"ctrl+backspace", BiosKey::kBackspace, kCtrl, 127},
      {"tab", BiosKey::kTab, {}, 9},
      {"shift+tab", BiosKey::kTab, kShift, X(15)},
      {"alt+tab", BiosKey::kTab, kAlt, X(165)},
      {"space types its character", BiosKey::kSpace, kShift, kNoBiosCode},
      {"ctrl+space", BiosKey::kSpace, kCtrl, 32},
      {"keypad 5", BiosKey::kKeypad5, {}, X(76)},
      {"ctrl+keypad 5", BiosKey::kKeypad5, kCtrl, X(143)},
      {"alt+keypad 5 has no code", BiosKey::kKeypad5, kAlt, kNoBiosCode},
      {"keypad / types its character", BiosKey::kKeypadDivide, {}, kNoBiosCode},
      {"ctrl+keypad /", BiosKey::kKeypadDivide, kCtrl, X(149)},
      {"alt+keypad *", BiosKey::kKeypadMultiply, kAlt, X(55)},
      {"ctrl+keypad -", BiosKey::kKeypadMinus, kCtrl, X(142)},
      {"alt+keypad +", BiosKey::kKeypadPlus, kAlt, X(78)},
  };
  for (const auto& c : cases) EXPECT_EQ(BiosKeyCode(c.key, c.modifiers), c.code) << c.name;
  EXPECT_EQ(kKeyClose, 27647);
}

TEST(FunctionKeyTest, NamesF1ToF12AndNothingElse) {
  for (int number = 1; number <= 12; ++number) {
    const std::optional<BiosKey> key = FunctionKey(number);
    ASSERT_TRUE(key) << number;
    EXPECT_EQ(static_cast<int>(*key) - static_cast<int>(BiosKey::kF1), number - 1);
  }
  for (const int number : {0, 13, -1, 22, INT_MIN, INT_MAX}) {
    EXPECT_EQ(FunctionKey(number), std::nullopt) << number;
  }
}

TEST(AltScanCodeTest, LettersDigitsAndPunctuationOfTheMainKeys) {
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (size_t i = 0; i < letters.size(); ++i) {
    EXPECT_EQ(AltScanCode(letters[i]), scans[i]) << letters[i];
    EXPECT_EQ(AltScanCode(static_cast<char>(letters[i] - 'a' + 'A')), scans[i]) << letters[i];
  }
  const struct {
    char character;
    std::optional<int> scan;
  } cases[] = {{'1', 120}, {'9', 128},          {'0', 129},         {'-', 130},
               {'=', 131}, {';', 39},           {'/', 53},          {'[', 26},
               {'\\', 43}, {'!', std::nullopt}, {' ', std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(AltScanCode(c.character), c.scan) << c.character;
}

}  // namespace
