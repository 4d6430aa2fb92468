#include <windows.h>

#include <string>

#include "export/file_replacement.h"

struct FileReplacement::Pending {
  std::FILE* stream = nullptr;
  std::string target;
  std::string new_file;
  bool replaces = false;  // a file of the target's name exists
};

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The full path: replacing a file needs one.
std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) : pending_(std::make_unique<Pending>()) {
  pending_->target = FullPath(path);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  pending_->replaces = attributes != INVALID_FILE_ATTRIBUTES;
  if (pending_->replaces) {
    // A read-only file, a folder, or a file that another program holds open
    // without letting others write: the file cannot be opened.
    std::FILE* probe = std::fopen(path.c_str(), "r+b");
    if (probe == nullptr) return;
    std::fclose(probe);
  }
  char name[MAX_PATH];
  if (GetTempFileNameA(FolderOf(pending_->target).c_str(), "ird", 0, name) == 0) {
    if (pending_->replaces) pending_->stream = std::fopen(path.c_str(), "wb");
    return;
  }
  pending_->stream = std::fopen(name, "wb");
  if (pending_->stream == nullptr) {
    DeleteFileA(name);
    return;
  }
  pending_->new_file = name;
}

FileReplacement::~FileReplacement() {
  if (pending_->stream == nullptr) return;
  std::fclose(pending_->stream);
  if (!pending_->new_file.empty()) DeleteFileA(pending_->new_file.c_str());
}

std::FILE* FileReplacement::stream() const { return pending_->stream; }

bool FileReplacement::Commit() {
  if (pending_->stream == nullptr) return false;
  const bool written = std::ferror(pending_->stream) == 0;
  const bool closed = std::fclose(pending_->stream) == 0;
  pending_->stream = nullptr;
  if (pending_->new_file.empty()) return written && closed;
  const char* target = pending_->target.c_str();
  const char* new_file = pending_->new_file.c_str();
  // ReplaceFile keeps the old file's attributes and access rights.
  const bool placed =
      written && closed &&
      (pending_->replaces ? ReplaceFileA(target, new_file, nullptr, 0, nullptr, nullptr) != 0
                          : MoveFileExA(new_file, target, MOVEFILE_REPLACE_EXISTING) != 0);
  if (!placed) DeleteFileA(new_file);
  return placed;
}
