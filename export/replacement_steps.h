#pragma once

#include <filesystem>

namespace exports {

// How a finished new file takes the place of an existing one on Windows,
// kept apart from the system's calls so that every way the swap can fail is
// checked on any platform.
//
// The swap asks the system to replace the old file and keep it under a
// backup name meanwhile. When the system cannot do that because the old file
// must keep its name (another program holds it open and lets others read and
// write it but not delete or rename it, as editors and viewers do), the new
// contents are written over the old file in place, with a copy of the old
// contents kept under the backup name until the write is through. Every
// failure leaves the old contents or the new ones under the file's name; when
// even that is impossible, the old contents stay under the backup name.

// What writing one file's bytes over another did to the one written over.
enum class WriteOverResult { kWritten, kUntouched, kPartlyWritten };

// The file system calls the swap needs; paths are full paths.
class ReplacementCalls {
 public:
  virtual ~ReplacementCalls() = default;
  // Puts `replacement` in the place of `target`, whose old file goes to
  // `backup`; false when the system refused somewhere along the way.
  virtual bool Replace(const std::filesystem::path& target,
                       const std::filesystem::path& replacement,
                       const std::filesystem::path& backup) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // Renames `from` to `to`, replacing a file of that name.
  virtual bool Move(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Copies `from` to the new file `to`.
  virtual bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Writes the bytes of `from` over the file `to`, which keeps its identity,
  // and cuts it to their length.
  virtual WriteOverResult WriteOver(const std::filesystem::path& from,
                                    const std::filesystem::path& to) = 0;
  virtual void Remove(const std::filesystem::path& path) = 0;
};

struct ReplacementNames {
  std::filesystem::path target;
  std::filesystem::path replacement;
  std::filesystem::path backup;  // a name of no file yet
};

// True when the new contents are in place under the target's name and
// neither the backup nor the replacement is left. On false the replacement
// file may remain; the caller removes it.
bool PutReplacementInPlace(ReplacementCalls& calls, const ReplacementNames& names);

}  // namespace exports
