#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace exports {

// A file written anew and put in the place of the old one only when it is
// complete: the new contents go to a fresh file beside the target, which is
// renamed over the target on Commit(). A write that fails (a full disk)
// leaves the previous file whole, and a reader only ever sees a complete
// file, also while another program writes one of the same name. The new file
// keeps the permissions of the one it replaces.
//
// A symbolic link of the name is followed when it belongs to the user who
// runs the program or to root, so that the file can be kept in another
// folder on purpose; a link that someone else made counts as a file that
// cannot be opened. Targets that are not regular files (a device) are
// written in place, a FIFO not at all; a regular file for which no new file
// can be made beside (a full disk, a folder that takes no new file) is left
// as it was. The new file reaches the disk before it takes the old one's place.
//
// On Windows a file that another program holds open so that it cannot be
// renamed is written in place from the finished new file, its old contents
// saved beside meanwhile (export/replacement_steps.h).
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();  // without Commit() the new file is thrown away
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The stream to write to; null when the file cannot be opened.
  std::FILE* stream() const { return stream_; }
  // Why the file could not be opened or put in place, when known; else empty.
  const std::string& failure() const { return failure_; }
  // Closes the stream and puts the new file in place; false when a write,
  // the close or the replacement failed (the old file is then unchanged,
  // unless it was written in place).
  bool Commit();

 private:
  // The platform's part: the new file takes the target's place, or goes.
  bool PutInPlace();
  void Discard();

  std::FILE* stream_ = nullptr;
  // Paths in the system's own characters (UTF-16 on Windows), so that a
  // folder of any name can be written to.
  std::filesystem::path target_;
  std::filesystem::path new_file_;  // empty when the target is written in place
  bool replaces_ = false;           // a file of the target's name exists
  std::string failure_;
};

}  // namespace exports
