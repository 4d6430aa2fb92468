// The terminal key decoder on any bytes, and against a table of what
// terminals send: after any bytes and a pause it starts afresh, every key it
// gives is a character (0 to 255) or an extended key (s * 256 + 255), and a
// stream made of characters in UTF-8 and of the sequences below gives back
// exactly those characters and keys.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/presenter/terminal_keys.h"

namespace {

using namespace screen;
using namespace presenter;

struct Sequence {
  const char* bytes;
  int32_t key;
};

// xterm and Linux console forms; the codes are the PC keyboard BIOS's.
constexpr Sequence kSequences[] = {
    {"\x1b[A", 72 * 256 + 255},
    {"\x1b[B", 80 * 256 + 255},
    {"\x1b[C", 77 * 256 + 255},
    {"\x1b[D", 75 * 256 + 255},
    {"\x1b[H", 71 * 256 + 255},
    {"\x1b[F", 79 * 256 + 255},
    {"\x1bOH", 71 * 256 + 255},
    {"\x1bOF", 79 * 256 + 255},
    {"\x1b[1~", 71 * 256 + 255},
    {"\x1b[4~", 79 * 256 + 255},
    {"\x1b[2~", 82 * 256 + 255},
    {"\x1b[3~", 83 * 256 + 255},
    {"\x1b[5~", 73 * 256 + 255},
    {"\x1b[6~", 81 * 256 + 255},
    {"\x1bOP", 59 * 256 + 255},
    {"\x1bOS", 62 * 256 + 255},
    {"\x1b[15~", 63 * 256 + 255},
    {"\x1b[21~", 68 * 256 + 255},
    {"\x1b[23~", 133 * 256 + 255},
    {"\x1b[24~", 134 * 256 + 255},
    {"\x1b[[A", 59 * 256 + 255},
    {"\x1b[1;5C", 116 * 256 + 255},
    {"\x1b[1;5D", 115 * 256 + 255},
    {"\x1b[Z", 15 * 256 + 255},
    {"\r", 13},
    {"\t", 9},
    {"\x7f", 8},
    {"\b", 8},
};

// Names the line of the check that failed, then fails the input.
void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check on line %d failed\n", line);
  std::abort();
}

bool IsKeyCode(int32_t key) {
  if (key >= 0 && key <= 255) return true;
  return (key & 0xFF) == 0xFF && key >> 8 >= 1 && key >> 8 <= 255;
}

std::string Utf8(char32_t code_point) {
  std::string bytes;
  if (code_point < 0x80) {
    bytes += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    bytes += static_cast<char>(0xC0 | (code_point >> 6));
    bytes += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (code_point >> 12));
    bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return bytes;
}

class Decoding {
 public:
  void Feed(const std::string& bytes) {
    for (const char byte : bytes) Take(decoder_.Feed(static_cast<uint8_t>(byte)));
  }
  // The terminal stays quiet for longer than the escape timeout.
  void Pause() {
    if (decoder_.Pending()) Take(decoder_.Timeout());
    Check(!decoder_.Pending());
  }
  std::vector<int32_t> TakeKeys() { return std::move(keys_); }

 private:
  void Take(const std::vector<int32_t>& keys) {
    for (const int32_t key : keys) {
      Check(IsKeyCode(key));
      keys_.push_back(key);
    }
  }

  KeyDecoder decoder_;
  std::vector<int32_t> keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  Decoding decoding;
  decoding.Feed(input.ConsumeBytesAsString(input.ConsumeIntegral<uint8_t>()));
  decoding.Pause();
  decoding.TakeKeys();

  std::vector<int32_t> expected;
  while (input.remaining_bytes() > 0) {
    const uint8_t choice = input.ConsumeIntegral<uint8_t>();
    if (choice < std::size(kSequences)) {
      decoding.Feed(kSequences[choice].bytes);
      expected.push_back(kSequences[choice].key);
    } else if (choice == 255) {
      // A lone Escape is told from a sequence only by the pause after it.
      decoding.Feed("\x1b");
      decoding.Pause();
      expected.push_back(27);
    } else {
      // Every character but code 0, whose glyph is the blank of code 32.
      const uint8_t code = input.ConsumeIntegralInRange<uint8_t>(1, 255);
      decoding.Feed(Utf8(kCp437ToUnicode[code]));
      expected.push_back(code);
    }
  }
  decoding.Pause();
  Check(decoding.TakeKeys() == expected);
  return 0;
}
