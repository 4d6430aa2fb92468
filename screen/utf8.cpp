/*
 * Bytes go one at a time through Feed, which either starts a character or adds six bits to the one
 * begun. Start sets how many bytes must follow and the smallest value that length may encode, and
 * the finished value is checked against that minimum, the surrogates and the upper limit.
 */
#include "screen/utf8.h"

namespace screen {

namespace {

bool IsCharacter(char32_t code_point, char32_t minimum) {
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  return code_point >= minimum && code_point <= 0x10FFFF && !surrogate;
}

}  // namespace

std::optional<char32_t> Utf8Decoder::Feed(uint8_t byte) {
  if (!Pending() || !IsUtf8Continuation(byte)) return Start(byte);
  // For E2 94 80 the value goes from 2 to 0x94 to 0x2500.
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (--continuation_bytes_ > 0) return std::nullopt;
  // The count is already 0 here, so a rejected character leaves nothing pending. E0 81 A4 gives
  // 0x64, below the minimum of 0x800, and is dropped.
  if (!IsCharacter(code_point_, minimum_)) return std::nullopt;
  return code_point_;
}

std::optional<char32_t> Utf8Decoder::Start(uint8_t lead) {
  continuation_bytes_ = 0;
  if (lead < 0x80) return lead;
  // C0 and C1 are left out because they could only encode values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    code_point_ = lead & 0x1F;
    continuation_bytes_ = 1;
    minimum_ = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    code_point_ = lead & 0x0F;
    continuation_bytes_ = 2;
    minimum_ = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    code_point_ = lead & 0x07;
    continuation_bytes_ = 3;
    minimum_ = 0x10000;
  }
  // Anything else is a stray continuation byte or a bad lead byte.
  return std::nullopt;
}

std::vector<char32_t> DecodeUtf8(std::string_view utf8) {
  std::vector<char32_t> code_points;
  Utf8Decoder decoder;
  // A character cut off by the end of the text is never completed, so it adds nothing.
  for (const char c : utf8) {
    if (const std::optional<char32_t> code_point = decoder.Feed(static_cast<uint8_t>(c))) {
      code_points.push_back(*code_point);
    }
  }
  return code_points;
}

}  // namespace screen
