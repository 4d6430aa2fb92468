#include "export/file_device.h"

FileDevice::FileDevice(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
  if (file_ != nullptr) {
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  }
}

FileDevice::~FileDevice() { Close(); }

bool FileDevice::Close() {
  if (file_ == nullptr) {
    return false;
  }
  // A full disk shows in the error flag of a write, or only when the close
  // flushes the last buffer.
  const bool written = std::ferror(file_) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return written && closed;
}

void FileDevice::WriteRun(std::string_view bytes) {
  if (file_ != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
  }
}
