#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace print {

// Whether any of the eight bytes at `bytes` is a carriage return or a line
// feed: a byte equal to one leaves a zero byte in the word xor-ed with it,
// which the subtraction borrows through (exact for the word as a whole).
inline bool HoldsBreak(const char* bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  const uint64_t returns = word ^ (kOnes * '\r');
  const uint64_t feeds = word ^ (kOnes * '\n');
  return (((returns - kOnes) & ~returns) | ((feeds - kOnes) & ~feeds)) & kHighBits;
}

// Where the print column stands after a run written from `column`: past the
// run, or after its last carriage return or line feed; taken modulo `width`
// on a device with a line width (width > 0).
inline int32_t ColumnAfterRun(int32_t column, std::string_view run, int32_t width) {
  // From the end, eight bytes at a time while none of them is a break, then
  // byte by byte: find_last_of would look each byte up in the set by memchr.
  size_t after_break = run.size();
  while (after_break >= 8 && !HoldsBreak(run.data() + after_break - 8)) after_break -= 8;
  while (after_break > 0 && run[after_break - 1] != '\r' && run[after_break - 1] != '\n') {
    --after_break;
  }
  int64_t after = after_break == 0 ? int64_t{column} + static_cast<int64_t>(run.size())
                                   : static_cast<int64_t>(run.size() - after_break);
  // Nearly every run ends within the line: the division is the exception.
  if (width > 0 && (after < 0 || after >= width)) after = (after % width + width) % width;
  return static_cast<int32_t>(after);
}

// Anything the print forms can write to: the text screen or the table file.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  // Writes the bytes; the print column stays as it is.
  virtual void WriteRun(std::string_view bytes) = 0;
  // Writes the bytes and moves the print column past them. A device that can
  // do both in one step (the screen, under one hold of its lock) does so.
  virtual void WriteTrackedRun(std::string_view bytes) {
    WriteRun(bytes);
    SetPrintColumn(ColumnAfterRun(PrintColumn(), bytes, LineWidth()));
  }
  virtual int32_t PrintColumn() const = 0;
  virtual void SetPrintColumn(int32_t column) = 0;
  // Columns of a line, or 0 for a device without a line width (a file).
  virtual int32_t LineWidth() const = 0;
};

}  // namespace print
