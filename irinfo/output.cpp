#include "irinfo/output.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kPieceBytes = size_t{64} << 10;

}  // namespace

void FileOutput::Add(std::string_view text) {
  pending_ += text;
  if (pending_.size() >= kPieceBytes) WriteOut();
}

void FileOutput::WriteOut() {
  errno = 0;
  if (error_ == 0 && !pending_.empty() &&
      std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) {
    error_ = errno != 0 ? errno : EIO;
  }
  pending_.clear();
}

std::string FileOutput::Close() {
  WriteOut();
  errno = 0;
  if (error_ == 0 && std::fflush(file_) != 0) error_ = errno != 0 ? errno : EIO;
  if (std::fclose(file_) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  if (error_ == 0) return {};
  return std::string("cannot write the output: ") + std::strerror(error_);
}
