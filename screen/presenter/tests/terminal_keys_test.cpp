/*
 * Checks which keys the decoder makes of the bytes that terminals send. Each test gives a table of
 * cases to ExpectCases, which runs every case through Decode and compares the keys in order.
 * Decode feeds a new KeyDecoder byte by byte and calls Timeout between bursts, so a pause is
 * simulated and no test waits. Expected keys are plain character codes, or extended codes written
 * as X(scan code).
 */
#include "screen/presenter/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_queue.h"

namespace {

using namespace screen;
using namespace presenter;

// Bytes that arrive together; between two bursts the terminal stays quiet
// for longer than the escape timeout. A case that ends with an empty burst
// ends with such a pause.
using Bursts = std::vector<std::string>;

// `name` appears in the failure message, and `keys` is all that the bursts together must give, in
// order.
struct Case {
  const char* name;
  Bursts bursts;
  std::vector<int32_t> keys;
};

// Feeds the bursts, pausing between them, and checks that the last burst
// leaves nothing waiting: a complete key must not wait for the timeout.
std::vector<int32_t> Decode(const Bursts& bursts) {
  // A new decoder for each case, so that bytes left over from one cannot change the next.
  KeyDecoder decoder;
  std::vector<int32_t> keys;
  for (size_t i = 0; i < bursts.size(); ++i) {
    // The pause comes before a burst, which is why an empty last burst works: with {"\x1b", ""}
    // the second round gets 27 from Timeout and then feeds nothing.
    if (i > 0 && decoder.Pending()) {
      for (int32_t key : decoder.Timeout()) keys.push_back(key);
    }
    for (char byte : bursts[i]) {
      // The cast keeps bytes above 0x7F positive where char is signed.
      for (int32_t key : decoder.Feed(static_cast<uint8_t>(byte))) keys.push_back(key);
    }
  }
  // A failure here does not stop the case; its keys are still returned and compared.
  EXPECT_FALSE(decoder.Pending()) << "the input ends in the middle of a key";
  return keys;
}

// Shortens the tables: X(72), the Up arrow, is 72 * 256 + 255 = 18687.
constexpr int32_t X(int scan_code) { return ExtendedKeyCode(scan_code); }

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bursts), c.keys) << c.name;
  }
}

// DEL and BS both give 8, while a line feed stays 10 and is not turned into Enter's 13. The zero
// byte is built with a count, because a string made from the literal "\0" would be empty.
TEST(KeyDecoderTest, PlainBytesAreCharactersAndControlKeys) {
  ExpectCases({
      {"letter", {"a"}, {'a'}},
      {"capital and tilde", {"Z~"}, {'Z', '~'}},
      {"space", {" "}, {32}},
      {"Enter sends CR", {"\r"}, {13}},
      {"Ctrl+J line feed as received", {"\n"}, {10}},
      {"Tab", {"\t"}, {9}},
      {"Backspace as DEL", {"\x7f"}, {8}},
      {"Backspace as BS", {"\b"}, {8}},
      {"Ctrl+A and Ctrl+Z", {"\x01\x1a"}, {1, 26}},
      {"Ctrl+Space", {std::string(1, '\0')}, {32}},
  });
}

// The bytes e2 94 80 are U+2500, which code page 437 has at 0xC4. A character without a place
// there gives no key, and the letter after it shows that decoding goes on at the right byte.
TEST(KeyDecoderTest, Utf8CharactersBecomeCodePage437) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xac" and
  // "a" written as one would be a single escape.
  ExpectCases({
      {"umlauts", {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84"}, {0x84, 0x94, 0x81, 0x8E}},
      {"sharp s", {"\xc3\x9f"}, {0xE1}},
      {"box drawing, three bytes", {"\xe2\x94\x80"}, {0xC4}},
      {"graphic symbol of a control code", {"\xe2\x98\xba"}, {0x01}},
      {"euro sign has no code page 437 form",
       {"\xe2\x82\xac"
        "a"},
       {'a'}},
      {"emoji, four bytes, dropped",
       {"\xf0\x9f\x98\x80"
        "b"},
       {'b'}},
      {"C1 control dropped",
       {"\xc2\x85"
        "c"},
       {'c'}},
      {"broken character, next byte kept",
       {"\xc3"
        "g"},
       {'g'}},
      {"broken character before a sequence", {"\xe2\x94\x1b[A"}, {X(72)}},
      {"unfinished character at a pause", {"\xe2\x94", "h"}, {'h'}},
  });
}

// Escape also begins every sequence, so only a pause or a byte that fits no sequence settles it.
// After a pause, "\x1b[" is Alt+[ and gives X(26), but the longer "\x1b[1;" matches no key and is
// dropped. A control key or an umlaut after Escape needs no pause: both keys come out.
TEST(KeyDecoderTest, EscapeAloneNeedsAPause) {
  ExpectCases({
      {"lone Escape", {"\x1b", ""}, {27}},
      {"two Escapes", {"\x1b\x1b", ""}, {27, 27}},
      {"Escape, pause, then letters", {"\x1b", "[A"}, {27, '[', 'A'}},
      {"Escape then a control key", {"\x1b\x01"}, {27, 1}},
      {"Escape then an umlaut", {"\x1b\xc3\xa4"}, {27, 0x84}},
      {"Alt+[ is a sequence start until the pause", {"\x1b[", ""}, {X(26)}},
      {"Alt+Shift+O likewise", {"\x1bO", ""}, {X(24)}},
      {"unfinished sequence dropped at a pause", {"\x1b[1;", "x"}, {'x'}},
  });
}

// Letters give the code of the key pressed, so q and Q are both X(16). Digits have a range of
// their own, from 120 for Alt+1 to 129 for Alt+0.
TEST(KeyDecoderTest, EscapeAndCharacterIsAlt) {
  ExpectCases({
      {"Alt+Q", {"\x1bq"}, {X(16)}},
      {"Alt+Shift+Q", {"\x1bQ"}, {X(16)}},
      {"Alt+P, Alt+A, Alt+L",
       {"\x1bp\x1b"
        "a\x1bl"},
       {X(25), X(30), X(38)}},
      {"Alt+Z, Alt+M", {"\x1bz\x1bm"}, {X(44), X(50)}},
      {"Alt+1, Alt+0, Alt+=",
       {"\x1b"
        "1\x1b"
        "0\x1b="},
       {X(120), X(129), X(131)}},
      {"Alt+Backspace, Alt+Enter, Alt+Tab", {"\x1b\x7f\x1b\r\x1b\t"}, {X(14), X(28), X(165)}},
  });
}

// Terminals encode the same key differently, and every form must give one code: Home has four
// here, all X(71). In the last case D ends the sequence, so the c after it is a character again.
TEST(KeyDecoderTest, CursorAndEditingKeysInAllForms) {
  ExpectCases({
      {"arrows, normal mode", {"\x1b[A\x1b[B\x1b[D\x1b[C"}, {X(72), X(80), X(75), X(77)}},
      {"arrows, application mode", {"\x1bOA\x1bOB\x1bOD\x1bOC"}, {X(72), X(80), X(75), X(77)}},
      {"Home: xterm, SS3, vt220, rxvt",
       {"\x1b[H\x1bOH\x1b[1~\x1b[7~"},
       {X(71), X(71), X(71), X(71)}},
      {"End: xterm, SS3, vt220, rxvt",
       {"\x1b[F\x1bOF\x1b[4~\x1b[8~"},
       {X(79), X(79), X(79), X(79)}},
      {"Insert, Delete", {"\x1b[2~\x1b[3~"}, {X(82), X(83)}},
      {"Page Up, Page Down", {"\x1b[5~\x1b[6~"}, {X(73), X(81)}},
      {"Shift+Tab", {"\x1b[Z"}, {X(15)}},
      {"keys between characters", {"ab\x1b[Dc"}, {'a', 'b', X(75), 'c'}},
  });
}

// Neither numbering is even: the parameters skip 16 between F5 and F6 and 22 between F10 and F11,
// and the codes jump from 68 for F10 to 133 for F11. A formula over the whole range would fail
// here.
TEST(KeyDecoderTest, FunctionKeysInAllForms) {
  ExpectCases({
      {"F1 to F4, SS3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {X(59), X(60), X(61), X(62)}},
      {"F1 to F5, vt220",
       {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
       {X(59), X(60), X(61), X(62), X(63)}},
      {"F1 to F5, Linux console",
       {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
       {X(59), X(60), X(61), X(62), X(63)}},
      {"F6 to F10",
       {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
       {X(64), X(65), X(66), X(67), X(68)}},
      {"F11, F12", {"\x1b[23~\x1b[24~"}, {X(133), X(134)}},
  });
}

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 6 is Shift and
// Ctrl and gives Ctrl+Left, X(115); 8 adds Alt, which wins with X(155); 9 is Meta alone and counts
// as Alt. The rxvt forms carry the modifier in the final byte instead: $, ^ or @ in place of the
// tilde.
TEST(KeyDecoderTest, ModifiersGiveTheBiosShiftCtrlAltCodes) {
  ExpectCases({
      {"Shift+F1: xterm, SS3 form", {"\x1b[1;2P\x1bO2P"}, {X(84), X(84)}},
      {"Ctrl+F1, Alt+F1", {"\x1b[1;5P\x1b[1;3P"}, {X(94), X(104)}},
      {"Shift+F10, Ctrl+F10, Alt+F10", {"\x1b[21;2~\x1b[21;5~\x1b[21;3~"}, {X(93), X(103), X(113)}},
      {"Shift, Ctrl, Alt with F11", {"\x1b[23;2~\x1b[23;5~\x1b[23;3~"}, {X(135), X(137), X(139)}},
      {"Shift, Ctrl, Alt with F12", {"\x1b[24;2~\x1b[24;5~\x1b[24;3~"}, {X(136), X(138), X(140)}},
      {"Shift+F3 and Shift+F10 as F13 and F20", {"\x1b[25~\x1b[34~"}, {X(86), X(93)}},
      {"Ctrl+Left, Ctrl+Right", {"\x1b[1;5D\x1b[1;5C"}, {X(115), X(116)}},
      {"Ctrl+Home, Ctrl+End", {"\x1b[1;5H\x1b[1;5F"}, {X(119), X(117)}},
      {"Ctrl+Page Up, Ctrl+Page Down", {"\x1b[5;5~\x1b[6;5~"}, {X(132), X(118)}},
      {"Ctrl+Up, Ctrl+Down, Ctrl+Insert, Ctrl+Delete",
       {"\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~"},
       {X(141), X(145), X(146), X(147)}},
      {"Alt+arrows", {"\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C"}, {X(152), X(160), X(155), X(157)}},
      {"Alt+Home, Alt+End, Alt+Page Up, Alt+Page Down",
       {"\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~"},
       {X(151), X(159), X(153), X(161)}},
      {"Shift leaves the arrows alone", {"\x1b[1;2A"}, {X(72)}},
      {"Ctrl wins over Shift, Alt over both", {"\x1b[1;6D\x1b[1;8D"}, {X(115), X(155)}},
      {"Meta counts as Alt", {"\x1b[1;9A"}, {X(152)}},
      {"rxvt Shift, Ctrl, Ctrl+Shift", {"\x1b[11$\x1b[11^\x1b[3@"}, {X(84), X(94), X(147)}},
  });
}

// The trailing x shows where skipping ends: an unknown sequence is swallowed up to its final byte
// and no further, even with 40 digits or a number beyond 32 bits. A control byte or an Escape
// inside a sequence drops what came before and still counts itself, so "\x1b[1;" followed by
// "\x1b[B" gives just Down, X(80).
TEST(KeyDecoderTest, UnknownAndMalformedSequencesAreSkipped) {
  ExpectCases({
      {"unknown number", {"\x1b[99~x"}, {'x'}},
      {"unknown final byte", {"\x1b[Mx"}, {'x'}},
      {"private reply", {"\x1b[?1;2cx"}, {'x'}},
      {"SS3 keypad key", {"\x1bOjx"}, {'x'}},
      {"bracketed paste marker", {"\x1b[200~x"}, {'x'}},
      {"endless parameters", {"\x1b[" + std::string(40, '1') + "~x"}, {'x'}},
      {"huge number", {"\x1b[99999999999~x"}, {'x'}},
      {"control byte breaks a sequence", {"\x1b[1\x01"}, {1}},
      {"Escape breaks a sequence", {"\x1b[1;\x1b[B"}, {X(80)}},
      {"Linux console prefix without a letter", {"\x1b[[Zx"}, {'Z', 'x'}},
  });
}

}  // namespace
