// Every path goes through the wide-character calls: a folder whose name the
// ANSI code page cannot spell ("Łukasz" on a German Windows) must work too.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "export/file_replacement.h"
#include "export/replacement_steps.h"
#include "protocol/wide_text_windows.h"

namespace exports {

namespace {

namespace fs = std::filesystem;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kCopyChunk = 65536;

// A handle that closes itself.
class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The full path: replacing a file needs one.
fs::path FullPath(const std::string& path) {
  const std::wstring wide = protocol::WideFromUtf8(path);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  return full;
}

// A name beside `target` that no file is likely to have: the target's name,
// a random number and `ending`.
fs::path NameBeside(const fs::path& target, const wchar_t* ending) {
  static std::mt19937_64 random(std::random_device{}() ^ GetCurrentProcessId());
  return fs::path(target.native() + L"." + std::to_wstring(random() % 1000000000) + ending);
}

// The existing file opened for writing without changing it, as a write in
// place would open it; fails for a read-only file, a folder, and a file that
// another program holds open without letting others write.
bool MayWrite(const fs::path& target) {
  return UniqueHandle(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr))
      .valid();
}

// A fresh file of a new name beside `target`, as a stream; null when the
// folder takes no new file.
std::FILE* CreateBeside(const fs::path& target, fs::path& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = NameBeside(target, L".new");
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) CloseHandle(handle);
    std::FILE* stream = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (stream == nullptr) {
      if (fd >= 0) _close(fd);
      DeleteFileW(name.c_str());
    }
    return stream;
  }
  return nullptr;
}

// Copies the whole of `from` to the start of the open file `to`; false when
// a read or a write failed.
bool CopyContents(HANDLE from, HANDLE to, bool& wrote) {
  std::array<char, kCopyChunk> buffer;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), kCopyChunk, &got, nullptr)) return false;
    if (got == 0) return true;
    DWORD put = 0;
    wrote = true;
    if (!WriteFile(to, buffer.data(), got, &put, nullptr) || put != got) return false;
  }
}

class WindowsReplacementCalls final : public ReplacementCalls {
 public:
  // The replaced file's attributes and access rights pass to the new one.
  bool Replace(const fs::path& target, const fs::path& replacement,
               const fs::path& backup) override {
    return ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(),
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  }

  bool Exists(const fs::path& path) override {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool Move(const fs::path& from, const fs::path& to) override {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }

  bool Copy(const fs::path& from, const fs::path& to) override {
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
  }

  WriteOverResult WriteOver(const fs::path& from, const fs::path& to) override {
    const UniqueHandle source(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const UniqueHandle target(CreateFileW(to.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source.valid() || !target.valid()) return WriteOverResult::kUntouched;
    bool wrote = false;
    const bool copied = CopyContents(source.get(), target.get(), wrote);
    if (copied && SetEndOfFile(target.get()) && FlushFileBuffers(target.get())) {
      return WriteOverResult::kWritten;
    }
    return wrote || copied ? WriteOverResult::kPartlyWritten : WriteOverResult::kUntouched;
  }

  void Remove(const fs::path& path) override { DeleteFileW(path.c_str()); }
};

}  // namespace

FileReplacement::FileReplacement(const std::string& path) : target_(FullPath(path)) {
  replaces_ = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (replaces_ && !MayWrite(target_)) return;
  fs::path name;
  stream_ = CreateBeside(target_, name);
  if (stream_ != nullptr) {
    new_file_ = name;
  } else if (replaces_) {
    // A folder that takes no new file may still hold a file that may be written.
    stream_ = _wfopen(target_.c_str(), L"wb");
  }
}

bool FileReplacement::PutInPlace() {
  WindowsReplacementCalls calls;
  if (replaces_) {
    return PutReplacementInPlace(calls, {target_, new_file_, NameBeside(target_, L".old")});
  }
  return calls.Move(new_file_, target_);
}

void FileReplacement::Discard() { DeleteFileW(new_file_.c_str()); }

}  // namespace exports
