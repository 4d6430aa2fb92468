#include <windows.h>

#include <string>

#include "export/file_replacement.h"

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

FileReplacement::FileReplacement(const std::string& path) : target_(FullPath(path)) {
  replaces_ = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (replaces_) {
    // A read-only file, a folder, or a file that another program holds open
    // without letting others write: the file cannot be opened.
    std::FILE* probe = std::fopen(path.c_str(), "r+b");
    if (probe == nullptr) return;
    std::fclose(probe);
  }
  char name[MAX_PATH];
  if (GetTempFileNameA(FolderOf(target_).c_str(), "ird", 0, name) == 0) {
    if (replaces_) stream_ = std::fopen(path.c_str(), "wb");
    return;
  }
  stream_ = std::fopen(name, "wb");
  if (stream_ == nullptr) {
    DeleteFileA(name);
    return;
  }
  new_file_ = name;
}

// ReplaceFile keeps the old file's attributes and access rights.
bool FileReplacement::PutInPlace() {
  if (replaces_) {
    return ReplaceFileA(target_.c_str(), new_file_.c_str(), nullptr, 0, nullptr, nullptr) != 0;
  }
  return MoveFileExA(new_file_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void FileReplacement::Discard() { DeleteFileA(new_file_.c_str()); }
