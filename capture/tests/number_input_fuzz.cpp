// The number an answer line gives, against a literal transcription of the
// reading rule: the item is the first word (blanks skipped, up to a blank
// or comma, or inside double quotes), at most 11 characters; its value is an
// optional sign and the digits after it, saturated to 32 bits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "capture/number_input.h"

namespace {

int64_t ReferenceNumber(const std::string& line) {
  size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  std::string item;
  const bool quoted = at < line.size() && line[at] == '"';
  if (quoted) ++at;
  for (; at < line.size() && item.size() < 11; ++at) {
    const char c = line[at];
    if (quoted ? c == '"' : c == ' ' || c == ',') break;
    item += c;
  }
  size_t digit = 0;
  while (digit < item.size() && item[digit] == ' ') ++digit;
  int64_t sign = 1;
  if (digit < item.size() && (item[digit] == '+' || item[digit] == '-')) {
    sign = item[digit] == '-' ? -1 : 1;
    ++digit;
  }
  int64_t value = 0;
  for (; digit < item.size() && item[digit] >= '0' && item[digit] <= '9'; ++digit) {
    value = value * 10 + (item[digit] - '0');
  }
  value *= sign;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (capture::NumberFromLine(line) != ReferenceNumber(line)) std::abort();
  return 0;
}
