#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/file_replacement.h"
#include "screen/print/print_device.h"

namespace exports {

// A file written anew in binary mode, its runs gathered in a buffer of 8192
// bytes that goes to the file whenever it is full (thousands of short runs
// would each cost a call into the C library otherwise); it replaces the file
// of its name only when Close() finds it complete (export/file_replacement.h).
// It has no line width; its print column starts at 0.
class FileDevice : public print::PrintDevice {
 public:
  explicit FileDevice(const std::string& path);
  ~FileDevice() override = default;  // a file never closed is thrown away
  FileDevice(const FileDevice&) = delete;
  FileDevice& operator=(const FileDevice&) = delete;

  bool IsOpen() const { return file_.stream() != nullptr; }
  // Why the open or the close failed, when known; else empty.
  const std::string& failure() const { return file_.failure(); }
  // Closes the file and puts it in place; false when a write, the close or
  // the replacement failed.
  bool Close();

  void WriteRun(std::string_view bytes) override;
  int32_t PrintColumn() const override { return column_; }
  void SetPrintColumn(int32_t column) override { column_ = column; }
  int32_t LineWidth() const override { return 0; }

 private:
  void Flush();

  static constexpr size_t kBufferSize = 8192;
  std::array<char, kBufferSize> buffer_{};
  size_t buffered_ = 0;
  FileReplacement file_;
  int32_t column_ = 0;
};

}  // namespace exports
