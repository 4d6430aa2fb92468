/*
 * Turns a typed answer into a 32-bit number. ReadNumber prints the prompt, waits for a line and
 * passes it to NumberFromLine, which first cuts the item out of the line and then reads its value.
 * No answer is rejected here, so range checks are left to the caller.
 */
#include "capture/number_input.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "screen/print/print_forms.h"

namespace capture {

using namespace screen;
using namespace print;

namespace {

constexpr size_t kMaxItemLength = 11;

std::string_view SkipBlanks(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The item of the line, without its quotes.
std::string_view ItemOfLine(std::string_view line) {
  std::string_view rest = SkipBlanks(line);
  size_t end = 0;
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    end = rest.find('"');
  } else {
    end = rest.find_first_of(" ,");
  }
  if (end == std::string_view::npos) end = rest.size();
  // Eleven characters just hold -2147483648; an opening quote without a closing one takes the rest
  // of the line up to that limit.
  return rest.substr(0, std::min(end, kMaxItemLength));
}

int32_t SignedValueOf(std::string_view item) {
  // A quoted item can still begin with blanks, so " 7" gives 7.
  item = SkipBlanks(item);
  bool negative = false;
  if (!item.empty() && (item.front() == '+' || item.front() == '-')) {
    negative = item.front() == '-';
    item.remove_prefix(1);
  }
  // At most 11 digits: the magnitude fits easily into 64 bits.
  int64_t magnitude = 0;
  for (const char c : item) {
    // Stops at the first other character: 12x gives 12, and x12 gives 0.
    if (c < '0' || c > '9') break;
    magnitude = magnitude * 10 + (c - '0');
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t NumberFromLine(std::string_view line) { return SignedValueOf(ItemOfLine(line)); }

int32_t ReadNumber(TextScreen& screen, std::string_view prompt) {
  WriteText(screen, prompt, Separator::None);
  const std::string answer = screen.ReadLine();
  WriteLineBreak(screen);
  return NumberFromLine(answer);
}

}  // namespace capture
