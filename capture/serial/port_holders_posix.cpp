#include "capture/serial/port_holders_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <system_error>

namespace serial {

namespace fs = std::filesystem;

namespace {

// Unix98 pseudo-terminal slaves have the majors 136 to 143; the master
// multiplexer is the device 5, 2.
constexpr unsigned kFirstPtyMajor = 136;
constexpr unsigned kLastPtyMajor = 143;
constexpr unsigned kPtmxMajor = 5;
constexpr unsigned kPtmxMinor = 2;

struct Device {
  dev_t node_folder;  // the file system that holds the device node
  dev_t number;
  std::optional<unsigned> pty_index;
};

std::optional<Device> DeviceOf(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return std::nullopt;
  Device device{status.st_dev, status.st_rdev, std::nullopt};
  const unsigned major_number = major(status.st_rdev);
  if (major_number >= kFirstPtyMajor && major_number <= kLastPtyMajor) {
    device.pty_index = (major_number - kFirstPtyMajor) * 256 + minor(status.st_rdev);
  }
  return device;
}

// Up to 4096 bytes of a regular file. The open never waits, and anything but
// a regular file reads as empty: everyone may write the lock folders, and a
// FIFO planted there would block a read until a writer came.
std::string ReadSmallFile(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    std::array<char, 4096> buffer;
    while (text.size() < buffer.size()) {
      const ssize_t got = read(fd, buffer.data(), buffer.size() - text.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.append(buffer.data(), static_cast<size_t>(got));
    }
  }
  close(fd);
  return text;
}

std::optional<long> NumberOf(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

bool Alive(long pid) {
  return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string ProcessName(const fs::path& process_folder, long pid) {
  std::string name = ReadSmallFile(process_folder / "comm");
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return (name.empty() ? "a program" : name) + " (process " + std::to_string(pid) + ")";
}

// The process id in a lock file: in text, ten characters wide (the usual
// form), or as the four bytes of a binary int (an older one). Text holds
// nothing but digits and blanks: a binary int may begin with a digit's byte.
std::optional<long> LockOwner(const std::string& contents) {
  const bool text = contents.find_first_not_of("0123456789 \t\n") == std::string::npos;
  if (const std::optional<long> pid = NumberOf(contents); text && pid) return pid;
  if (contents.size() != sizeof(int32_t)) return std::nullopt;
  int32_t pid = 0;
  std::memcpy(&pid, contents.data(), sizeof pid);
  return pid;
}

std::optional<std::string> LockFileHolder(const fs::path& device,
                                          const std::vector<fs::path>& folders) {
  std::error_code error;
  const fs::path resolved = fs::canonical(device, error);
  const std::string name = "LCK.." + (error ? device : resolved).filename().string();
  for (const fs::path& folder : folders) {
    const fs::path lock = folder / name;
    if (!fs::exists(lock, error)) continue;
    const std::optional<long> pid = LockOwner(ReadSmallFile(lock));
    // A lock file left behind by a program that has ended holds nothing.
    if (pid && *pid != getpid() && Alive(*pid)) {
      return "process " + std::to_string(*pid) + " (lock file " + lock.string() + ")";
    }
  }
  return std::nullopt;
}

bool IsFarEnd(const fs::path& process_folder, const std::string& fd_name, const struct stat& file,
              unsigned pty_index) {
  if (major(file.st_rdev) != kPtmxMajor || minor(file.st_rdev) != kPtmxMinor) return false;
  const std::string info = ReadSmallFile(process_folder / "fdinfo" / fd_name);
  const size_t at = info.find("tty-index:");
  if (at == std::string::npos) return false;
  return NumberOf(std::string_view(info).substr(at + 10)) == static_cast<long>(pty_index);
}

// Whether the process has the device open, and is not the far end of it.
bool HoldsDevice(const fs::path& process_folder, const Device& device) {
  std::error_code error;
  bool holds = false;
  for (fs::directory_iterator fds(process_folder / "fd", error), end; !error && fds != end;
       fds.increment(error)) {
    struct stat file {};
    if (stat(fds->path().c_str(), &file) != 0 || !S_ISCHR(file.st_mode)) continue;
    if (device.pty_index &&
        IsFarEnd(process_folder, fds->path().filename().string(), file, *device.pty_index)) {
      return false;
    }
    holds = holds || (file.st_rdev == device.number && file.st_dev == device.node_folder);
  }
  return holds;
}

std::optional<std::string> ProcessHolder(const Device& device, const fs::path& processes) {
  std::error_code error;
  const std::string own = std::to_string(getpid());
  for (fs::directory_iterator entries(processes, error), end; !error && entries != end;
       entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (name == own || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (HoldsDevice(entries->path(), device)) {
      return ProcessName(entries->path(), *NumberOf(name));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindPortHolder(const fs::path& device, const PortHolderPlaces& places) {
  if (std::optional<std::string> locker = LockFileHolder(device, places.lock_folders)) {
    return locker;
  }
  const std::optional<Device> node = DeviceOf(device);
  if (!node) return std::nullopt;
  return ProcessHolder(*node, places.processes);
}

}  // namespace serial
