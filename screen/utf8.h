#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace screen {

// Decodes UTF-8 one byte at a time, as the terminal's keys arrive, and drops
// whatever is not a well-formed character: stray continuation bytes, bad
// lead bytes, overlong forms, surrogates and code points above U+10FFFF.
class Utf8Decoder {
 public:
  // The character that `byte` completes, if any. A byte that cannot continue
  // the character begun drops that character and is read afresh.
  std::optional<char32_t> Feed(uint8_t byte);
  // True while a character has begun but is not complete.
  bool Pending() const { return continuation_bytes_ > 0; }
  // Drops a character begun.
  void Reset() { continuation_bytes_ = 0; }

 private:
  std::optional<char32_t> Start(uint8_t lead);

  char32_t code_point_ = 0;
  char32_t minimum_ = 0;
  int continuation_bytes_ = 0;
};

// The characters of `utf8`, with whatever is not well-formed dropped.
std::vector<char32_t> DecodeUtf8(std::string_view utf8);

// Whether `byte` continues a character rather than starting one.
inline bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace screen
