#pragma once

#include <poll.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "capture/serial/serial_port.h"

namespace serial {

// The system calls through which the POSIX serial port reaches its device.
// Each default makes the call itself and returns what it returns, with errno
// as it leaves it. A test overrides single calls to show how the port meets
// an interrupted read, a failing read or a device that takes only part
// of its settings, without a device.
class SerialCalls {
 public:
  virtual ~SerialCalls() = default;

  virtual int Open(const char* path, int flags);
  virtual int Close(int fd);
  virtual bool IsTerminal(int fd);
  virtual int Lock(int fd, int operation);                 // flock
  virtual int GetAttributes(int fd, termios& line);        // tcgetattr
  virtual int SetAttributes(int fd, const termios& line);  // tcsetattr, at once
  virtual int Flush(int fd, int queue);                    // tcflush
  virtual int ClearModemLines(int fd, int lines);          // ioctl TIOCMBIC
  virtual int SetExclusive(int fd, bool exclusive);        // ioctl TIOCEXCL, TIOCNXCL
  virtual ssize_t Read(int fd, void* buffer, size_t size);
  virtual int Poll(pollfd* fds, nfds_t count, int timeout_ms);
  // Another program that uses the device, named for a person (FindPortHolder).
  virtual std::optional<std::string> OtherHolder(const char* path);
};

// While the bytes trickle in, as a serial line brings them, each wait for
// input lets them gather until this long after the one before it was woken
// by bytes: a line that never pauses then wakes the program once a gather
// time instead of once for every few bytes. The gather time is the screen's
// frame period, so the dots of the bytes show no later than the frames'
// pacing shows them anyway. A wake-up (a key) still ends the wait
// at once, and the first byte after a pause is taken at once.
inline constexpr std::chrono::milliseconds kGatherTime{10};
// Twice what the fastest line speed a port opens with (38400 baud) brings:
// bytes that come faster, as from a pseudo-terminal, are taken as they come.
inline constexpr double kTrickleBytesPerSecond = 7680;

// The calls of the system itself.
SerialCalls& SystemSerialCalls();

// The POSIX serial port making its device's calls through `calls`, which
// must outlive it.
std::unique_ptr<SerialPort> MakePosixSerialPort(SerialCalls& calls,
                                                std::chrono::milliseconds wait_limit);

}  // namespace serial
