/*
 * Forwards the port's device calls one by one to the system and keeps no state between them, so a
 * single shared object can serve several ports.
 */
#include "capture/serial/serial_calls_posix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "capture/serial/port_holders_posix.h"

namespace serial {

int SerialCalls::Open(const char* path, int flags) { return open(path, flags); }
int SerialCalls::Close(int fd) { return close(fd); }
bool SerialCalls::IsTerminal(int fd) { return isatty(fd) == 1; }
int SerialCalls::Lock(int fd, int operation) { return flock(fd, operation); }
int SerialCalls::GetAttributes(int fd, termios& line) { return tcgetattr(fd, &line); }
int SerialCalls::SetAttributes(int fd, const termios& line) {
  return tcsetattr(fd, TCSANOW, &line);
}
int SerialCalls::Flush(int fd, int queue) { return tcflush(fd, queue); }
// TIOCMBIC takes a pointer to the mask and clears just the bits set in it: TIOCM_DTR | TIOCM_RTS
// drops those two lines.
int SerialCalls::ClearModemLines(int fd, int lines) { return ioctl(fd, TIOCMBIC, &lines); }
int SerialCalls::SetExclusive(int fd, bool exclusive) {
  return ioctl(fd, exclusive ? TIOCEXCL : TIOCNXCL);
}
ssize_t SerialCalls::Read(int fd, void* buffer, size_t size) { return read(fd, buffer, size); }
int SerialCalls::Poll(pollfd* fds, nfds_t count, int timeout_ms) {
  return poll(fds, count, timeout_ms);
}
std::optional<std::string> SerialCalls::OtherHolder(const char* path) {
  return FindPortHolder(path);
}

// Built on the first call and shared from then on, so callers may keep its address, as UniqueFd
// does.
SerialCalls& SystemSerialCalls() {
  static SerialCalls calls;
  return calls;
}

}  // namespace serial
