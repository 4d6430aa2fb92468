/*
 * Reads a replay file into memory chunk by chunk and gives up once it passes the size limit;
 * failures come back as text in the result, not as exceptions of the stream.
 */
#include "irsim/replay_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "irsim/printable.h"

FileText ReadReplayFile(const std::string& path) {
  FileText result;
  const std::string shown = Printable(path);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    result.error = "cannot read " + shown + ": is a directory";
    return result;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.error = "cannot read " + shown + ": " + std::strerror(errno);
    return result;
  }
  char chunk[65536];
  // The last chunk usually comes up short: read() then fails while gcount() still holds its bytes,
  // and the next round gets 0 and ends the loop.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    result.text.append(chunk, static_cast<size_t>(file.gcount()));
    if (result.text.size() > kMaxReplayBytes) {
      result.text.clear();
      result.error = "cannot read " + shown + ": it is larger than " +
                     std::to_string(kMaxReplayBytes >> 20) + " MiB, the most a replay reads";
      return result;
    }
  }
  if (file.bad()) result.error = "cannot read " + shown + ": " + std::strerror(errno);
  return result;
}
