#include "export/file_replacement.h"

namespace exports {

FileReplacement::~FileReplacement() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  if (!new_file_.empty()) Discard();
}

bool FileReplacement::Commit() {
  if (stream_ == nullptr) return false;
  // A full disk shows in the error flag of a write, or only when the close
  // flushes the last buffer.
  const bool written = std::ferror(stream_) == 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (new_file_.empty()) return written && closed;
  if (written && closed && PutInPlace()) return true;
  Discard();
  return false;
}

}  // namespace exports
