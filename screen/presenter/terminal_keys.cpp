/*
 * Turns the bytes a terminal sends into BIOS key codes, one byte at a time. Feed hands each byte
 * to the handler of the current state, which appends finished keys and changes state when an
 * escape sequence or a UTF-8 character begins or ends. A completed sequence goes to
 * SequenceKeyCode, which splits its parameters and finds the key by final letter or by number.
 * Timeout settles what an unfinished Escape or prefix meant once no more bytes come.
 */
#include "screen/presenter/terminal_keys.h"

#include <array>
#include <optional>
#include <string_view>

#include "screen/bios_keys.h"
#include "screen/cp437.h"
#include "screen/key_queue.h"

namespace presenter {

using namespace screen;

namespace {

constexpr size_t kMaxParameterBytes = 32;

// xterm's modifier parameter: 1 plus the bits Shift 1, Alt 2, Ctrl 4, Meta 8.
BiosModifiers ModifiersFromParameter(int parameter) {
  // A missing parameter arrives as 0 and means no modifiers; 6 gives bits 5, Shift and Ctrl.
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & (2 | 8)) != 0};
}

// The BIOS Alt code of the key that sends `byte` after Escape (a terminal's Alt).
std::optional<int32_t> EscapedAltCode(uint8_t byte) {
  constexpr BiosModifiers kAlt{.alt = true};
  if (const std::optional<int> scan = AltScanCode(static_cast<char>(byte))) {
    return ExtendedKeyCode(*scan);
  }
  switch (byte) {
    case 8:
    case 127:
      return BiosKeyCode(BiosKey::kBackspace, kAlt);
    case 9:
      return BiosKeyCode(BiosKey::kTab, kAlt);
    case 13:
      return BiosKeyCode(BiosKey::kEnter, kAlt);
    default:
      return std::nullopt;
  }
}

// The numbers of a parameter string "1;5"; an empty field counts as 0, and
// sub-parameters after ':' are ignored.
std::vector<int> SplitParameters(std::string_view text) {
  // There is one field even for empty text, so callers may use numbers[0] and back() unchecked.
  std::vector<int> numbers(1, 0);
  bool in_sub_parameter = false;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
      in_sub_parameter = false;
    } else if (c == ':') {
      in_sub_parameter = true;
    } else if (c >= '0' && c <= '9' && !in_sub_parameter && numbers.back() < 10000) {
      // Reached only while the number is below 10000, so it ends at 99999 at most and cannot
      // overflow.
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

int ParameterAt(const std::vector<int>& numbers, size_t index) {
  return index < numbers.size() ? numbers[index] : 0;
}

// Keys of the "ESC [ n ~" family (with rxvt's "$", "^" and "@" endings).
struct TildeKey {
  int number;
  BiosKey key;
  bool shifted;  // rxvt and the Linux console send Shift+F3 to F10 as F13 to F20
};

constexpr TildeKey kTildeKeys[] = {
    {1, BiosKey::kHome, false}, {2, BiosKey::kInsert, false}, {3, BiosKey::kDelete, false},
    {4, BiosKey::kEnd, false},  {5, BiosKey::kPageUp, false}, {6, BiosKey::kPageDown, false},
    {7, BiosKey::kHome, false}, {8, BiosKey::kEnd, false},    {11, BiosKey::kF1, false},
    {12, BiosKey::kF2, false},  {13, BiosKey::kF3, false},    {14, BiosKey::kF4, false},
    {15, BiosKey::kF5, false},  {17, BiosKey::kF6, false},    {18, BiosKey::kF7, false},
    {19, BiosKey::kF8, false},  {20, BiosKey::kF9, false},    {21, BiosKey::kF10, false},
    {23, BiosKey::kF11, false}, {24, BiosKey::kF12, false},   {25, BiosKey::kF3, true},
    {26, BiosKey::kF4, true},   {28, BiosKey::kF5, true},     {29, BiosKey::kF6, true},
    {31, BiosKey::kF7, true},   {32, BiosKey::kF8, true},     {33, BiosKey::kF9, true},
    {34, BiosKey::kF10, true},
};

std::optional<int32_t> TildeKeyCode(const std::vector<int>& numbers, char final_byte) {
  BiosModifiers modifiers;
  switch (final_byte) {
    case '~':
      // "3;5~" is Ctrl+Delete: number 3 names the key, 5 the modifier.
      modifiers = ModifiersFromParameter(ParameterAt(numbers, 1));
      break;
    case '$':
      modifiers.shift = true;
      break;
    case '^':
    case '@':  // Ctrl+Shift: Ctrl wins
      modifiers.ctrl = true;
      break;
    default:
      return std::nullopt;
  }
  for (const TildeKey& entry : kTildeKeys) {
    if (entry.number == numbers[0]) {
      // The entry's Shift is added to the sent modifiers, so "25~" alone is Shift+F3.
      modifiers.shift = modifiers.shift || entry.shifted;
      return BiosKeyCode(entry.key, modifiers);
    }
  }
  return std::nullopt;
}

// Keys named by the final letter of "ESC [ 1 ; m X" or "ESC O m X".
std::optional<BiosKey> LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A':
      return BiosKey::kUp;
    case 'B':
      return BiosKey::kDown;
    case 'C':
      return BiosKey::kRight;
    case 'D':
      return BiosKey::kLeft;
    case 'H':
      return BiosKey::kHome;
    case 'F':
      return BiosKey::kEnd;
    case 'P':
      return BiosKey::kF1;
    case 'Q':
      return BiosKey::kF2;
    case 'R':
      return BiosKey::kF3;
    case 'S':
      return BiosKey::kF4;
    default:
      return std::nullopt;
  }
}

std::optional<int32_t> SequenceKeyCode(bool ss3, std::string_view parameters, char final_byte) {
  const std::vector<int> numbers = SplitParameters(parameters);
  // Shift+Tab has a final letter of its own and carries no modifier parameter.
  if (!ss3 && final_byte == 'Z') return BiosKeyCode(BiosKey::kTab, {.shift = true});
  if (const std::optional<BiosKey> key = LetterKey(final_byte)) {
    // CSI puts the modifier second ("1;5"), SS3 alone ("5").
    const int modifier = ss3 ? numbers.back() : ParameterAt(numbers, 1);
    return BiosKeyCode(*key, ModifiersFromParameter(modifier));
  }
  // The numbered keys exist only after "ESC [".
  if (ss3) return std::nullopt;
  return TildeKeyCode(numbers, final_byte);
}

// The range also takes in the intermediate bytes 0x20 to 0x2F, '$' among them, so FeedSequence
// must check for rxvt's ending first.
bool IsParameterByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }

}  // namespace

std::vector<int32_t> KeyDecoder::Feed(uint8_t byte) {
  std::vector<int32_t> keys;
  switch (state_) {
    case State::kGround:
      FeedGround(byte, keys);
      break;
    case State::kEscape:
      FeedEscape(byte, keys);
      break;
    case State::kCsi:
    case State::kSs3:
      FeedSequence(byte, keys);
      break;
    case State::kLinuxFunction:
      FeedLinuxFunction(byte, keys);
      break;
    case State::kUtf8:
      FeedUtf8(byte, keys);
      break;
  }
  return keys;
}

// An Escape that nothing followed is the Escape key. "ESC [" or "ESC O" with nothing after it was
// Alt with that character, not the start of a sequence.
std::vector<int32_t> KeyDecoder::Timeout() {
  std::vector<int32_t> keys;
  if (state_ == State::kEscape) {
    keys.push_back(kKeyEscape);
  } else if (state_ == State::kCsi && parameters_.empty()) {
    keys.push_back(ExtendedKeyCode(*AltScanCode('[')));
  } else if (state_ == State::kSs3 && parameters_.empty()) {
    // Looked up in lower case, though the byte received was 'O'.
    keys.push_back(ExtendedKeyCode(*AltScanCode('o')));
  }
  // Anything else is an incomplete sequence or character: dropped.
  state_ = State::kGround;
  utf8_.Reset();
  return keys;
}

void KeyDecoder::FeedGround(uint8_t byte, std::vector<int32_t>& keys) {
  if (byte == kKeyEscape) {
    state_ = State::kEscape;
  } else if (byte == 0) {
    // Terminals send byte 0 for Ctrl+Space.
    keys.push_back(BiosKeyCode(BiosKey::kSpace, {.ctrl = true}));
  } else if (byte == 127 || byte == 8) {
    // Terminals differ in which of the two bytes Backspace sends.
    keys.push_back(kKeyBackspace);
  } else if (byte < 0x80) {
    keys.push_back(byte);
  } else {
    utf8_.Feed(byte);
    // When nothing is pending the byte began no longer character, and it is dropped.
    if (utf8_.Pending()) state_ = State::kUtf8;
  }
}

void KeyDecoder::FeedEscape(uint8_t byte, std::vector<int32_t>& keys) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    // Parameters of the previous sequence are still here until cleared.
    parameters_.clear();
    parameters_overflowed_ = false;
    return;
  }
  if (byte == kKeyEscape) {
    keys.push_back(kKeyEscape);  // the first of two Escapes; the second waits
    // The state stays kEscape, so "ESC ESC [ A" gives Escape and then Up.
    return;
  }
  // Set before FeedGround runs below, since that may enter kUtf8 itself.
  state_ = State::kGround;
  if (const std::optional<int32_t> alt = EscapedAltCode(byte)) {
    keys.push_back(*alt);
    return;
  }
  // No Alt key matches, so the Escape was pressed by itself and the byte is a key of its own; one
  // Feed can thus return two keys.
  keys.push_back(kKeyEscape);
  FeedGround(byte, keys);
}

void KeyDecoder::FeedSequence(uint8_t byte, std::vector<int32_t>& keys) {
  const bool ss3 = state_ == State::kSs3;
  if (!ss3 && byte == '[' && parameters_.empty()) {
    // The Linux console sends F1 to F5 as "ESC [ [ A" to "ESC [ [ E".
    state_ = State::kLinuxFunction;
    return;
  }
  // rxvt ends Shift+key sequences with "$", which is otherwise an intermediate byte.
  const bool rxvt_shift = !ss3 && byte == '$' && !parameters_.empty();
  if (IsParameterByte(byte) && !rxvt_shift) {
    if (parameters_.size() < kMaxParameterBytes) {
      parameters_.push_back(static_cast<char>(byte));
    } else {
      // Excess bytes are still swallowed up to the final byte, so that they do not appear as typed
      // characters.
      parameters_overflowed_ = true;
    }
    return;
  }
  if (!rxvt_shift && (byte < 0x40 || byte > 0x7E)) {
    // A control byte or one above 0x7E cannot end a sequence. It is read afresh, so an Escape here
    // starts a new sequence.
    Restart(byte, keys);
    return;
  }
  state_ = State::kGround;
  // Cut-off parameters could name the wrong key, so the whole sequence yields nothing.
  if (parameters_overflowed_) return;
  if (const std::optional<int32_t> key =
          SequenceKeyCode(ss3, parameters_, static_cast<char>(byte))) {
    keys.push_back(*key);
  }
}

void KeyDecoder::FeedLinuxFunction(uint8_t byte, std::vector<int32_t>& keys) {
  if (byte >= 'A' && byte <= 'E') {
    state_ = State::kGround;
    // 'A' gives function key 1 and 'E' gives 5.
    keys.push_back(BiosKeyCode(*FunctionKey(byte - 'A' + 1), {}));
    return;
  }
  Restart(byte, keys);
}

void KeyDecoder::FeedUtf8(uint8_t byte, std::vector<int32_t>& keys) {
  if (!IsUtf8Continuation(byte)) {
    // The character was cut short; its bytes are discarded, but this one still counts as a key.
    Restart(byte, keys);
    return;
  }
  const std::optional<char32_t> code_point = utf8_.Feed(byte);
  // More continuation bytes are needed, so the state stays kUtf8.
  if (utf8_.Pending()) return;
  state_ = State::kGround;
  // Characters that code page 437 cannot show are dropped.
  if (!code_point) return;
  if (const std::optional<uint8_t> code = UnicodeToCp437(*code_point)) keys.push_back(*code);
}

// Gives up the unfinished sequence or character without a key and decodes the byte as if nothing
// had come before it.
void KeyDecoder::Restart(uint8_t byte, std::vector<int32_t>& keys) {
  state_ = State::kGround;
  utf8_.Reset();
  FeedGround(byte, keys);
}

}  // namespace presenter
