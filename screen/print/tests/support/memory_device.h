#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/print/print_device.h"

namespace print {

// A PrintDevice that keeps everything written to it, for tests. A line width
// of 0 behaves like a file; 100 like the text screen.
class MemoryDevice : public PrintDevice {
 public:
  explicit MemoryDevice(int32_t line_width = 0) : line_width_(line_width) {}

  void WriteRun(std::string_view bytes) override { runs_.emplace_back(bytes); }
  int32_t PrintColumn() const override { return column_; }
  void SetPrintColumn(int32_t column) override { column_ = column; }
  int32_t LineWidth() const override { return line_width_; }

  // All bytes written so far, in order.
  std::string Bytes() const {
    std::string bytes;
    for (const std::string& run : runs_) {
      bytes += run;
    }
    return bytes;
  }
  // Each WriteRun call on its own.
  const std::vector<std::string>& Runs() const { return runs_; }

 private:
  int32_t line_width_;
  int32_t column_ = 0;
  std::vector<std::string> runs_;
};

}  // namespace print
