#pragma once

#include <cstdint>
#include <string_view>

// Anything the print forms can write to: the text screen or the table file.
// The print forms keep the column themselves (WriteRun does not touch it).
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  virtual void WriteRun(std::string_view bytes) = 0;
  virtual int32_t PrintColumn() const = 0;
  virtual void SetPrintColumn(int32_t column) = 0;
  // Columns of a line, or 0 for a device without a line width (a file).
  virtual int32_t LineWidth() const = 0;
};
