#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "screen/print/print_device.h"

// A file created (or truncated) for writing in binary mode through a fully
// buffered stream of 8192 bytes. It has no line width; its print column
// starts at 0.
class FileDevice : public PrintDevice {
 public:
  explicit FileDevice(const std::string& path);
  ~FileDevice() override;
  FileDevice(const FileDevice&) = delete;
  FileDevice& operator=(const FileDevice&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // Closes the file; false when a write or the close itself failed.
  bool Close();

  void WriteRun(std::string_view bytes) override;
  int32_t PrintColumn() const override { return column_; }
  void SetPrintColumn(int32_t column) override { column_ = column; }
  int32_t LineWidth() const override { return 0; }

 private:
  static constexpr size_t kBufferSize = 8192;
  std::array<char, kBufferSize> buffer_{};
  std::FILE* file_ = nullptr;
  int32_t column_ = 0;
};
