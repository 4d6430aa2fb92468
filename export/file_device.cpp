#include "export/file_device.h"

#include <cstdio>

FileDevice::FileDevice(const std::string& path) : file_(path) {
  if (IsOpen()) std::setvbuf(file_.stream(), buffer_.data(), _IOFBF, buffer_.size());
}

void FileDevice::WriteRun(std::string_view bytes) {
  if (IsOpen()) std::fwrite(bytes.data(), 1, bytes.size(), file_.stream());
}
