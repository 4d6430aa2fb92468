/*
 * Reads a file in chunks of 64 KiB and gives up once the text passes the cap, so memory stays
 * bounded even when the size is unknown. Failures come back as a message in the result, so look at
 * `error` before using `text`.
 */
#include "formats/capped_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formats/printable.h"

namespace formats {

FileText ReadCappedFile(const std::string& path) {
  FileText result;
  const std::string shown = Printable(path);
  std::error_code ignored;
  // Asked first because some platforms open a directory as a stream and fail only on reading. With
  // the error code the call does not throw.
  if (std::filesystem::is_directory(path, ignored)) {
    result.error = "cannot read " + shown + ": is a directory";
    return result;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.error = "cannot read " + shown + ": " + std::strerror(errno);
    return result;
  }
  // Room for the whole of a file of known size, so that it is not copied
  // as it grows.
  std::error_code no_size;
  const std::uintmax_t size = std::filesystem::file_size(path, no_size);
  if (!no_size) result.text.reserve(std::min<std::uintmax_t>(size, kMaxCaptureBytes + 1));
  char chunk[65536];
  // The last, short read sets the fail bit but still delivers bytes, hence gcount: 70000 bytes
  // come as 65536 and then 4464.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    result.text.append(chunk, static_cast<size_t>(file.gcount()));
    if (result.text.size() > kMaxCaptureBytes) {
      result.text.clear();
      result.error = "cannot read " + shown + ": it is larger than " +
                     std::to_string(kMaxCaptureBytes >> 20) + " MiB, the most a replay reads";
      return result;
    }
  }
  if (file.bad()) result.error = "cannot read " + shown + ": " + std::strerror(errno);
  return result;
}

}  // namespace formats
