#pragma once

#include <cstdint>
#include <string_view>

namespace print {

// Where the print column stands after a run written from `column`: past the
// run, or after its last carriage return or line feed; taken modulo `width`
// on a device with a line width (width > 0).
inline int32_t ColumnAfterRun(int32_t column, std::string_view run, int32_t width) {
  // A loop of its own: find_last_of looks each byte up in the set by memchr.
  size_t after_break = run.size();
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
