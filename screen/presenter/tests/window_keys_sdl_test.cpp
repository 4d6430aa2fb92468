/*
 * Checks the translation of SDL keyboard events into key codes, first the parts and then whole
 * event sequences. KeyDownCode looks at a single key down event and TextCodes at a single piece of
 * typed text. KeyTranslator joins the two: SDL may report one press as a key down and a text
 * event, and the translator must queue one code for it, not two. It remembers the last key between
 * events, so events go in by order of arrival and EndOfEvents closes each batch.
 */
#include "screen/presenter/window_keys_sdl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen/key_queue.h"

namespace {

using namespace screen;
using namespace presenter;

using ::testing::ElementsAreArray;

constexpr int32_t X(int scan) { return ExtendedKeyCode(scan); }

// An empty code means that the key down alone queues nothing, either because a text event brings
// the character or because the key has no code at all.
struct KeyDownCase {
  const char* name;
  SDL_Keycode key;
  uint16_t modifiers;
  std::optional<int32_t> code;
};

// The codes themselves are the BIOS table's (bios_keys_test); these cases
// show which key and which modifiers of a key down event reach it.
TEST(KeyDownCodeTest, GivesThePcKeyboardCodes) {
  // Alt wins over Ctrl, and Ctrl over Shift: F2 with all three is X(105), with Ctrl and Shift
  // X(95). On the keypad, Shift reverses num lock, so 8 is the up arrow when both or neither are
  // on and types text when just one is. Ctrl takes the cursor key whatever num lock says, and Alt
  // with a keypad digit gives nothing.
  const KeyDownCase cases[] = {
      {"up", SDLK_UP, KMOD_NONE, X(72)},
      {"down", SDLK_DOWN, KMOD_NONE, X(80)},
      {"left", SDLK_LEFT, KMOD_NONE, X(75)},
      {"right", SDLK_RIGHT, KMOD_NONE, X(77)},
      {"home", SDLK_HOME, KMOD_NONE, X(71)},
      {"end", SDLK_END, KMOD_NONE, X(79)},
      {"page up", SDLK_PAGEUP, KMOD_NONE, X(73)},
      {"page down", SDLK_PAGEDOWN, KMOD_NONE, X(81)},
      {"insert", SDLK_INSERT, KMOD_NONE, X(82)},
      {"delete", SDLK_DELETE, KMOD_NONE, X(83)},
      {"shift+delete is delete", SDLK_DELETE, KMOD_LSHIFT, X(83)},
      {"ctrl+left", SDLK_LEFT, KMOD_LCTRL, X(115)},
      {"ctrl+right", SDLK_RIGHT, KMOD_RCTRL, X(116)},
      {"alt+home", SDLK_HOME, KMOD_LALT, X(151)},
      {"alt+right", SDLK_RIGHT, KMOD_RALT, X(157)},
      {"f1", SDLK_F1, KMOD_NONE, X(59)},
      {"f10", SDLK_F10, KMOD_NONE, X(68)},
      {"f11", SDLK_F11, KMOD_NONE, X(133)},
      {"f12", SDLK_F12, KMOD_NONE, X(134)},
      {"shift+f1", SDLK_F1, KMOD_LSHIFT, X(84)},
      {"shift+f10", SDLK_F10, KMOD_RSHIFT, X(93)},
      {"alt+f4 is the close code", SDLK_F4, KMOD_LALT, 27647},
      {"alt wins over ctrl and shift", SDLK_F2, KMOD_LALT | KMOD_LCTRL | KMOD_LSHIFT, X(105)},
      {"ctrl wins over shift", SDLK_F2, KMOD_LCTRL | KMOD_LSHIFT, X(95)},
      {"enter", SDLK_RETURN, KMOD_NONE, 13},
      {"keypad enter", SDLK_KP_ENTER, KMOD_NONE, 13},
      {"ctrl+enter is line feed", SDLK_RETURN, KMOD_LCTRL, 10},
      {"backspace", SDLK_BACKSPACE, KMOD_NONE, 8},
      {"ctrl+backspace", SDLK_BACKSPACE, KMOD_LCTRL, 127},
      {"alt+backspace", SDLK_BACKSPACE, KMOD_LALT, X(14)},
      {"tab", SDLK_TAB, KMOD_NONE, 9},
      {"shift+tab", SDLK_TAB, KMOD_LSHIFT, X(15)},
      {"escape", SDLK_ESCAPE, KMOD_NONE, 27},
      {"alt+escape", SDLK_ESCAPE, KMOD_LALT, X(1)},
      {"ctrl+a", SDLK_a, KMOD_LCTRL, 1},
      {"ctrl+shift+a", SDLK_a, KMOD_LCTRL | KMOD_LSHIFT, 1},
      {"ctrl+z", SDLK_z, KMOD_RCTRL, 26},
      {"ctrl+[", SDLK_LEFTBRACKET, KMOD_LCTRL, 27},
      {"ctrl+]", SDLK_RIGHTBRACKET, KMOD_LCTRL, 29},
      {"ctrl+1 has no code", SDLK_1, KMOD_LCTRL, std::nullopt},
      {"ctrl+space", SDLK_SPACE, KMOD_LCTRL, 32},
      {"alt+1", SDLK_1, KMOD_LALT, X(120)},
      {"alt+9", SDLK_9, KMOD_LALT, X(128)},
      {"alt+0", SDLK_0, KMOD_LALT, X(129)},
      {"alt+-", SDLK_MINUS, KMOD_LALT, X(130)},
      {"alt+=", SDLK_EQUALS, KMOD_LALT, X(131)},
      {"alt+;", SDLK_SEMICOLON, KMOD_LALT, X(39)},
      {"alt+/", SDLK_SLASH, KMOD_LALT, X(53)},
      {"ctrl+alt+x is alt+x", SDLK_x, KMOD_LALT | KMOD_LCTRL, X(45)},
      {"a plain letter types text", SDLK_a, KMOD_NONE, std::nullopt},
      {"a shifted letter types text", SDLK_a, KMOD_LSHIFT, std::nullopt},
      {"space types text", SDLK_SPACE, KMOD_NONE, std::nullopt},
      {"a letter with caps lock types text", SDLK_a, KMOD_CAPS, std::nullopt},
      {"alt alone", SDLK_LALT, KMOD_LALT, std::nullopt},
      {"right alt alone", SDLK_RALT, KMOD_RALT, std::nullopt},
      {"ctrl alone", SDLK_LCTRL, KMOD_LCTRL, std::nullopt},
      {"keypad 8 without num lock is up", SDLK_KP_8, KMOD_NONE, X(72)},
      {"keypad 5 without num lock", SDLK_KP_5, KMOD_NONE, X(76)},
      {"keypad point without num lock is delete", SDLK_KP_PERIOD, KMOD_NONE, X(83)},
      {"keypad 8 with num lock types text", SDLK_KP_8, KMOD_NUM, std::nullopt},
      {"shift reverses num lock", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, X(72)},
      {"shift reverses no num lock", SDLK_KP_8, KMOD_LSHIFT, std::nullopt},
      {"ctrl+keypad 8 with num lock", SDLK_KP_8, KMOD_NUM | KMOD_LCTRL, X(141)},
      {"alt+keypad digit", SDLK_KP_8, KMOD_LALT, std::nullopt},
      {"keypad minus types text", SDLK_KP_MINUS, KMOD_NUM, std::nullopt},
      {"ctrl+keypad minus", SDLK_KP_MINUS, KMOD_LCTRL, X(142)},
      {"alt+keypad plus", SDLK_KP_PLUS, KMOD_LALT, X(78)},
      {"caps lock", SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
      {"print screen", SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
  };
  for (const KeyDownCase& c : cases) {
    EXPECT_EQ(KeyDownCode(c.key, c.modifiers), c.code) << c.name;
  }
}

TEST(KeyDownCodeTest, AltWithALetterGivesItsScanCode) {
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  // Scan codes follow the rows of the keyboard, not the alphabet: 16 to 25 for q to p, 30 to 38
  // for a to l, 44 to 50 for z to m. Both lists must stay in the same order.
  const int scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  for (size_t i = 0; i < letters.size(); ++i) {
    // SDL's key code for a letter is its lower-case ASCII character, so the cast is enough.
    const auto key = static_cast<SDL_Keycode>(letters[i]);
    EXPECT_EQ(KeyDownCode(key, KMOD_LALT), X(scans[i])) << letters[i];
    EXPECT_EQ(KeyDownCode(key, KMOD_LALT | KMOD_LSHIFT), X(scans[i])) << letters[i];
  }
}

// One text event may hold several characters, each giving its own code. A character without a code
// page 437 form is left out and its neighbours stay, so "a", euro, "b" gives 97 and 98.
TEST(TextCodesTest, ConvertsTypedTextToCodePage437) {
  const struct {
    std::string utf8;
    std::vector<int32_t> codes;
  } cases[] = {
      {"a", {97}},
      {"7", {55}},
      {" ", {32}},
      {"\u00E4\u00F6\u00FC", {132, 148, 129}},
      {"\u00C4\u00D6\u00DC\u00DF", {142, 153, 154, 225}},
      {"\u00B5\u00B0\u00BD", {230, 248, 171}},
      {"a\u20ACb", {97, 98}},  // the euro sign has no code page 437 form
      {"\U0001F600", {}},      // four-byte sequence without a form
  };
  for (const auto& c : cases) {
    EXPECT_THAT(TextCodes(c.utf8), ElementsAreArray(c.codes)) << c.utf8;
  }
}

SDL_Event Down(SDL_Keycode key, uint16_t modifiers = KMOD_NONE, bool repeat = false) {
  // Zeroes the event first, so that fields not set here have known values.
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

// Key up events use the same member of the SDL_Event union as key down events, so only the type
// has to change.
SDL_Event Up(SDL_Keycode key, uint16_t modifiers = KMOD_NONE) {
  SDL_Event event = Down(key, modifiers);
  event.type = SDL_KEYUP;
  return event;
}

SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The text is a fixed array inside the event; the copy is cut to its size and always ends in a
  // zero byte.
  SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
  return event;
}

// Stands for an event that is neither key nor text; the translator must settle a waiting key when
// one arrives.
SDL_Event Other() {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  return event;
}

// The codes are what the whole sequence has queued after EndOfEvents, in order.
struct SequenceCase {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<int32_t> codes;
  bool toggle_full_screen = false;
};

TEST(KeyTranslatorTest, EachKeyPressQueuesOneCode) {
  // Right Alt may be Alt or AltGr, and only the text tells. If q brings "@", the result is 64; if
  // x brings its own "x", or no text at all, it is Alt+X, X(45). The next key or another event
  // also settles it, and text that comes later is dropped. AltGr text without a code page 437 form
  // gives nothing, not the Alt code. After Ctrl or Alt the key's text is dropped too, but only
  // until the key goes up.
  const SequenceCase cases[] = {
      {"plain character", {Down(SDLK_a), Text("a"), Up(SDLK_a)}, {97}},
      {"shifted umlaut", {Down(0xE4, KMOD_LSHIFT), Text("\u00C4")}, {142}},
      {"space", {Down(SDLK_SPACE), Text(" ")}, {32}},
      {"text without key down", {Text("\u00DF")}, {225}},
      {"arrow", {Down(SDLK_LEFT), Up(SDLK_LEFT)}, {X(75)}},
      {"alt+x drops its text",
       {Down(SDLK_LALT, KMOD_LALT), Down(SDLK_x, KMOD_LALT), Text("x")},
       {X(45)}},
      {"ctrl+a", {Down(SDLK_a, KMOD_LCTRL)}, {1}},
      {"ctrl+1 drops its text", {Down(SDLK_1, KMOD_LCTRL), Text("1")}, {}},
      {"altgr gives its character", {Down(SDLK_q, KMOD_RALT), Text("@")}, {64}},
      {"ctrl with right alt is altgr too", {Down(SDLK_q, KMOD_LCTRL | KMOD_RALT), Text("@")}, {64}},
      {"right alt with the key's own text is alt", {Down(SDLK_x, KMOD_RALT), Text("x")}, {X(45)}},
      {"shifted right alt with the key's own text",
       {Down(SDLK_x, KMOD_RALT | KMOD_LSHIFT), Text("X")},
       {X(45)}},
      {"right alt without text is alt", {Down(SDLK_x, KMOD_RALT)}, {X(45)}},
      {"right alt key settles before the next key",
       {Down(SDLK_x, KMOD_RALT), Down(SDLK_y), Text("y")},
       {X(45), 121}},
      {"right alt key settles on another event",
       {Down(SDLK_x, KMOD_RALT), Other(), Text("x")},
       {X(45)}},
      {"altgr text without a code page 437 form", {Down(SDLK_e, KMOD_RALT), Text("\u20AC")}, {}},
      {"altgr on a key without an alt code", {Down(0xF6, KMOD_RALT), Text("\u00E9")}, {130}},
      {"right alt arrow", {Down(SDLK_UP, KMOD_RALT)}, {X(152)}},
      {"repeated arrow", {Down(SDLK_DOWN), Down(SDLK_DOWN, KMOD_NONE, true)}, {X(80), X(80)}},
      {"repeated character",
       {Down(SDLK_b), Text("b"), Down(SDLK_b, KMOD_NONE, true), Text("b")},
       {98, 98}},
      {"alt alone", {Down(SDLK_LALT, KMOD_LALT), Up(SDLK_LALT)}, {}},
      {"alt+enter switches full screen", {Down(SDLK_RETURN, KMOD_LALT)}, {}, true},
      {"alt+f4", {Down(SDLK_F4, KMOD_LALT)}, {27647}},
      {"text after the key up stands alone",
       {Down(SDLK_a, KMOD_LCTRL), Up(SDLK_a, KMOD_LCTRL), Text("x")},
       {1, 120}},
      {"keypad digit with num lock", {Down(SDLK_KP_8, KMOD_NUM), Text("8")}, {56}},
      {"keypad enter", {Down(SDLK_KP_ENTER, KMOD_NUM)}, {13}},
      {"typing fast", {Down(SDLK_a), Text("a"), Down(SDLK_b), Text("b"), Up(SDLK_a)}, {97, 98}},
  };
  for (const SequenceCase& c : cases) {
    // Each row needs a new translator, because a key still waiting from one row would change the
    // result of the next.
    KeyTranslator translator;
    KeyActions actions;
    for (const SDL_Event& event : c.events) translator.OnEvent(event, actions);
    // Without this call a right Alt key that is the last event of its row would still be waiting
    // for its text.
    translator.EndOfEvents(actions);
    // Compares order and length as well, so a press that queued both its key code and its text
    // would fail.
    EXPECT_THAT(actions.codes, ElementsAreArray(c.codes)) << c.name;
    // Alt+Enter sets this flag and queues no code, so the program reading the keys doesn't see it.
    EXPECT_EQ(actions.toggle_full_screen, c.toggle_full_screen) << c.name;
  }
}

}  // namespace
