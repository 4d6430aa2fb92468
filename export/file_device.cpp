/*
 * Gathers short runs in a buffer and hands them to the replacement file, which takes its place on
 * Close.
 */
#include "export/file_device.h"

#include <cstdio>
#include <cstring>

namespace exports {

FileDevice::FileDevice(const std::string& path) : file_(path) {
  // The device buffers; the stream adds no second copy.
  if (IsOpen()) std::setvbuf(file_.stream(), nullptr, _IONBF, 0);
}

bool FileDevice::Close() {
  if (IsOpen()) Flush();
  return file_.Commit();
}

void FileDevice::WriteRun(std::string_view bytes) {
  if (!IsOpen()) return;
  // With 8000 bytes held, a run of 200 exceeds the 192 left. Flushing first also keeps a large,
  // unbuffered run in order.
  if (bytes.size() > kBufferSize - buffered_) Flush();
  if (bytes.size() >= kBufferSize) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_.stream());
    return;
  }
  std::memcpy(buffer_.data() + buffered_, bytes.data(), bytes.size());
  buffered_ += bytes.size();
}

void FileDevice::Flush() {
  if (buffered_ > 0) std::fwrite(buffer_.data(), 1, buffered_, file_.stream());
  buffered_ = 0;
}

}  // namespace exports
