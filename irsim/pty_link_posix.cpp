#include "irsim/pty_link_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "protocol/line_protocol.h"
#include "protocol/termios_speed_posix.h"
#include "signals/ending_signals_linux.h"
#include "signals/previous_handler_posix.h"

namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Creates every missing directory of `path`; new ones get mode 0700, as
// configuration directories should.
bool MakeDirectories(const std::string& path, std::string& error) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      error = SystemError("cannot create " + prefix);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    error = path + " is not a directory";
    return false;
  }
  return true;
}

// Raw 8N1 at the line's speed, with no translation of any byte.
bool MakeRaw(int fd) {
  termios settings;
  if (tcgetattr(fd, &settings) != 0) return false;
  cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  static_assert(protocol::kLineDataBits == 8 && protocol::kLineStopBits == 1);
  const speed_t speed = *protocol::TermiosSpeed(protocol::kLineBaud);
  cfsetispeed(&settings, speed);
  cfsetospeed(&settings, speed);
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

std::string Describe(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return "";
  if (S_ISLNK(status.st_mode)) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length > 0) return " (a link to " + std::string(target, length) + ")";
    return " (a link)";
  }
  if (S_ISDIR(status.st_mode)) return " (a directory)";
  return S_ISREG(status.st_mode) ? " (a file)" : "";
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string TakenError(const std::string& link) {
  return link + " already exists" + Describe(link) +
         "; irsim replaces nothing it did not make.\n"
         "irsim: if no program uses it (an irsim that was killed leaves its link behind), "
         "remove it with: rm " +
         ShellQuoted(link) + "\nirsim: or choose another port with --port N";
}

// What the fault handler needs to remove the link: written only while it
// is not installed.
char g_link[PATH_MAX];
char g_device[PATH_MAX];
struct sigaction g_previous_fault_actions[NSIG];

// A fault (irsim's own bug, or an abort) ends the program inside the
// handler, so the link must go there.
using signals::FaultSignals;

// Only a link that still points to this pty is irsim's to remove. Async-signal-safe.
void RemoveLinkTo(const char* link, const char* device) {
  char target[PATH_MAX];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) return;
  target[length] = '\0';
  if (std::strcmp(target, device) == 0) unlink(link);
}

extern "C" void OnFault(int signal_number, siginfo_t* info, void* context) {
  RemoveLinkTo(g_link, g_device);
  // A sanitizer's handler reports the fault; otherwise the fault ends the program.
  signals::PassOn(g_previous_fault_actions[signal_number], signal_number, info, context);
}

void InstallFaultHandlers(const std::string& link, const std::string& device) {
  std::snprintf(g_link, sizeof g_link, "%s", link.c_str());
  std::snprintf(g_device, sizeof g_device, "%s", device.c_str());
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : FaultSignals()) {
    sigaction(signal_number, &action, &g_previous_fault_actions[signal_number]);
  }
}

void RemoveFaultHandlers() {
  for (const int signal_number : FaultSignals()) {
    sigaction(signal_number, &g_previous_fault_actions[signal_number], nullptr);
  }
}

}  // namespace

std::unique_ptr<PtyLink> PtyLink::Create(const std::filesystem::path& link, std::string& error) {
  std::unique_ptr<PtyLink> pty(new PtyLink());
  if (!MakeDirectories(link.parent_path().string(), error)) return nullptr;
  pty->master_ = posix_openpt(O_RDWR | O_NOCTTY);
  char name[PATH_MAX];
  if (pty->master_ < 0 || grantpt(pty->master_) != 0 || unlockpt(pty->master_) != 0 ||
      ptsname_r(pty->master_, name, sizeof name) != 0) {
    error = SystemError("cannot make a pseudo-terminal");
    return nullptr;
  }
  pty->device_ = name;
  fcntl(pty->master_, F_SETFD, FD_CLOEXEC);
  fcntl(pty->master_, F_SETFL, O_NONBLOCK);
  pty->slave_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int packet_mode = 1;
  if (pty->slave_ < 0 || !MakeRaw(pty->slave_) || !MakeRaw(pty->master_) ||
      ioctl(pty->master_, TIOCPKT, &packet_mode) != 0) {
    error = SystemError("cannot set up " + pty->device_);
    return nullptr;
  }
  // Added after irsim's own open, so every event comes from another program.
  pty->events_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (pty->events_ < 0 ||
      inotify_add_watch(pty->events_, name, IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    error = SystemError("cannot watch " + pty->device_);
    return nullptr;
  }
  // symlink() fails on anything that exists, so nothing is ever replaced.
  if (symlink(name, link.c_str()) != 0) {
    error =
        errno == EEXIST ? TakenError(link.string()) : SystemError("cannot link " + link.string());
    return nullptr;
  }
  pty->link_ = link.string();
  InstallFaultHandlers(pty->link_, pty->device_);
  return pty;
}

PtyLink::~PtyLink() {
  if (!link_.empty()) {
    RemoveFaultHandlers();
    RemoveLinkTo(link_.c_str(), device_.c_str());
  }
  for (const int fd : {events_, slave_, master_}) {
    if (fd >= 0) close(fd);
  }
}

std::vector<bool> PtyLink::ReadPortEvents() {
  std::vector<bool> opened;
  alignas(inotify_event) char buffer[4096];
  ssize_t length;
  while ((length = read(events_, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < length;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      if (event.mask & IN_OPEN) opened.push_back(true);
      if (event.mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) opened.push_back(false);
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return opened;
}

void PtyLink::ForgetListener() {
  tcflush(slave_, TCIFLUSH);
  ioctl(slave_, TIOCNXCL);
  // The report of irsim's own flush must not pass for the next program's.
  DrainInput();
}

bool PtyLink::DrainInput() {
  bool flushed = false;
  char buffer[256];
  // In packet mode each read starts with a status byte: 0 before data, else
  // the changes of the slave's state, such as a flush of its input.
  while (read(master_, buffer, sizeof buffer) > 0) {
    if ((buffer[0] & TIOCPKT_FLUSHREAD) != 0) flushed = true;
  }
  return flushed;
}
