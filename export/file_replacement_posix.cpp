#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "export/file_replacement.h"

namespace exports {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that writing `path` reaches: `path` itself, or the end of the
// links it names, each of which must belong to the user or to root. Empty
// when a link must not be followed or cannot be read.
std::optional<std::string> FollowOwnLinks(std::string path) {
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    if (status.st_uid != geteuid() && status.st_uid != 0) return std::nullopt;
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof target)) return std::nullopt;
    const std::string link_text(target, static_cast<size_t>(length));
    path = link_text.front() == '/' ? link_text : FolderOf(path) + "/" + link_text;
  }
  return std::nullopt;
}

// A new file of a name nobody uses, beside the target; the mode passed
// gives it the permissions a new file gets from the umask.
int CreateBeside(const std::string& target, std::string& name) {
  std::random_device entropy;
  std::mt19937_64 random(entropy() ^ static_cast<uint64_t>(getpid()));
  const std::string prefix = FolderOf(target) + "/." + NameOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = prefix + std::to_string(random() % 1000000000);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The replaced file's owner and mode pass to the new one; an owner that
// the user may not give is kept as the user's own.
void CopyPermissions(int fd, const struct stat& old) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    [[maybe_unused]] const int ignored = fchown(fd, old.st_uid, old.st_gid);
  }
  fchmod(fd, old.st_mode & 07777);
}

// An existing file that this user may not write is one that cannot be
// opened, as it would be for writing in place.
bool MayWrite(const std::string& target) {
  const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The reasons name no path: they follow the message that names the file.
constexpr char kFifoRefused[] = "a FIFO (named pipe), not a file";

// A target that is not a regular file, such as a device, is written where it
// is; a FIFO is refused. The open never waits: a FIFO that took the
// target's place since it was looked at would block it until a reader came.
std::FILE* OpenInPlace(const std::string& target, const struct stat& status, std::string& failure) {
  if (S_ISFIFO(status.st_mode)) {
    failure = kFifoRefused;
    return nullptr;
  }
  const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    failure = std::strerror(errno);
    return nullptr;
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || S_ISFIFO(opened.st_mode)) {
    failure = kFifoRefused;
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) close(fd);
  return stream;
}

// Flushes what `path` names to the disk: a file's contents, a folder's entries.
bool SyncToDisk(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) {
  const std::optional<std::string> target = FollowOwnLinks(path);
  if (!target) return;
  target_ = *target;
  struct stat old {};
  replaces_ = stat(target_.c_str(), &old) == 0;
  if (replaces_ && !S_ISREG(old.st_mode)) {
    stream_ = OpenInPlace(target_.string(), old, failure_);
    return;
  }
  if (replaces_ && !MayWrite(target_)) return;
  std::string new_file;
  const int fd = CreateBeside(target_, new_file);
  if (fd < 0) {
    // A regular file is never written in place: a full disk or a folder that
    // takes no new file would leave it cut short. It stays as it was.
    failure_ = SystemError("no new file can be made in its folder");
    return;
  }
  if (replaces_) CopyPermissions(fd, old);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    unlink(new_file.c_str());
    return;
  }
  new_file_ = new_file;
}

// The new contents reach the disk before the rename, and the rename before
// the program goes on: after a power cut the old file or the new one is there.
bool FileReplacement::PutInPlace() {
  if (!SyncToDisk(new_file_.string())) {
    failure_ = SystemError("the new contents did not reach the disk");
    return false;
  }
  if (rename(new_file_.c_str(), target_.c_str()) != 0) {
    failure_ = SystemError("the new file could not take its place");
    return false;
  }
  SyncToDisk(FolderOf(target_.string()));
  return true;
}

void FileReplacement::Discard() { unlink(new_file_.c_str()); }

}  // namespace exports
