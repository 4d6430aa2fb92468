#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>

#include "capture/serial/known_ports.h"
#include "capture/serial/port_settings.h"
#include "capture/serial/serial_calls_posix.h"
#include "capture/serial/serial_port.h"
#include "protocol/line_protocol.h"
#include "protocol/port_device.h"
#include "protocol/termios_speed_posix.h"

namespace serial {

namespace {

// A file descriptor that closes itself through the calls that opened it.
class UniqueFd {
 public:
  explicit UniqueFd(SerialCalls& calls, int fd = -1) : calls_(&calls), fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : calls_(other.calls_), fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    Reset(std::exchange(other.fd_, -1));
    calls_ = other.calls_;
    return *this;
  }
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) calls_->Close(fd_);
    fd_ = fd;
  }

 private:
  SerialCalls* calls_;
  int fd_;
};

// A self-pipe that another thread raises to end a poll. It stays raised
// until drained, so a raise while nobody waits ends the next wait at once.
class WakeUpPipe {
 public:
  WakeUpPipe() : read_end_(SystemSerialCalls()), write_end_(SystemSerialCalls()) {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
      read_end_.Reset(ends[0]);
      write_end_.Reset(ends[1]);
    }
  }

  int fd() const { return read_end_.get(); }
  void Raise() {
    const char one = 1;
    // A full pipe is raised already.
    [[maybe_unused]] const ssize_t written = write(write_end_.get(), &one, 1);
  }
  void Drain() {
    char discarded[64];
    while (read(read_end_.get(), discarded, sizeof discarded) > 0) {
    }
  }

 private:
  UniqueFd read_end_;
  UniqueFd write_end_;
};

tcflag_t DataBitsFlag(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

// Every byte passes unchanged: no translation, no stripping, no marking of
// errors, no echo, no signals, no flow control; the modem status lines are
// ignored and reads never wait.
void MakeRawLine(const PortSettings& settings, speed_t speed, termios& line) {
  line.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL |
                    IUCLC | IXON | IXOFF | IXANY);
  line.c_oflag &= ~OPOST;
  line.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  line.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  line.c_cflag |= CREAD | CLOCAL | DataBitsFlag(settings.data_bits);
  if (settings.stop_bits == 2) line.c_cflag |= CSTOPB;
  // The parity bit is sent and expected, but not checked.
  if (settings.parity != Parity::kNone) line.c_cflag |= PARENB;
  if (settings.parity == Parity::kOdd) line.c_cflag |= PARODD;
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  cfsetispeed(&line, speed);
  cfsetospeed(&line, speed);
}

// tcsetattr succeeds when any part of the change was taken, so the frame
// and the speed are read back: a device that cannot do them fails the open.
bool ApplyLineSettings(SerialCalls& calls, int fd, const PortSettings& settings, speed_t speed) {
  termios line{};
  if (calls.GetAttributes(fd, line) != 0) return false;
  MakeRawLine(settings, speed, line);
  termios taken{};
  if (calls.SetAttributes(fd, line) != 0 || calls.GetAttributes(fd, taken) != 0) return false;
  constexpr tcflag_t kFrame = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;
  return (taken.c_cflag & kFrame) == (line.c_cflag & kFrame) && cfgetispeed(&taken) == speed &&
         cfgetospeed(&taken) == speed;
}

// DTR and RTS stay off. Devices without modem lines, such as
// pseudo-terminals, refuse the request; that is no error.
void HoldModemLinesOff(SerialCalls& calls, int fd) {
  calls.ClearModemLines(fd, TIOCM_DTR | TIOCM_RTS);
}

// What a person can do about the usual reason a device does not open.
std::string WithRemedy(int error) {
  std::string reason = std::strerror(error);
  if (error == EACCES) {
    reason +=
        "; to use serial ports, join the dialout group: sudo adduser $USER dialout, "
        "then log in again";
  } else if (error == EBUSY) {
    reason += " (another program has it open)";
  } else if (error == ENOENT) {
    reason += "; " + KnownPortsText(KnownUserPorts());
  }
  return reason;
}

// Opens the device of a port with its line settings; on failure says why in `failure`.
UniqueFd OpenLine(SerialCalls& calls, const std::filesystem::path& device_path,
                  const PortSettings& settings, speed_t speed, std::string& failure) {
  // No controlling terminal, and no wait for the carrier.
  UniqueFd device(calls,
                  calls.Open(device_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!device.valid()) {
    failure = WithRemedy(errno);
    return UniqueFd(calls);
  }
  if (!calls.IsTerminal(device.get())) {
    failure = "not a serial port";
    return UniqueFd(calls);
  }
  // A device that another serial program holds is in use: they lock it so,
  // leave a lock file, or merely keep it open.
  if (calls.Lock(device.get(), LOCK_EX | LOCK_NB) != 0) {
    failure = "in use: another program holds a lock on it";
    return UniqueFd(calls);
  }
  // Discard what arrived before the port was opened: from here on the port
  // listens, and what comes waits in the driver's queue. The line keeps the
  // settings of the capture before, so the next one listens at once.
  termios before{};
  const bool known = calls.GetAttributes(device.get(), before) == 0;
  calls.Flush(device.get(), TCIFLUSH);
  // The search for a program that keeps the device open without a lock
  // looks through every process's files and takes milliseconds, so it comes
  // after the flush; but before the line settings, since changing the line
  // under a program that reads it can end that program (a reader waiting
  // for a whole line gets an end of file when the line turns raw).
  if (const std::optional<std::string> holder = calls.OtherHolder(device_path.c_str())) {
    failure = "in use by " + *holder;
    return UniqueFd(calls);
  }
  if (!ApplyLineSettings(calls, device.get(), settings, speed)) {
    failure = "the device does not take the line settings";
    return UniqueFd(calls);
  }
  // On a line that had other settings, what came meanwhile is no byte of ours.
  termios after{};
  if (!known || calls.GetAttributes(device.get(), after) != 0 ||
      cfgetispeed(&before) != cfgetispeed(&after) || before.c_cflag != after.c_cflag) {
    calls.Flush(device.get(), TCIFLUSH);
  }
  HoldModemLinesOff(calls, device.get());
  // Keep out programs that open the device without locking it; undone on close.
  calls.SetExclusive(device.get(), true);
  return device;
}

// "COM3 (/dev/ttyS2)", or with the link that names the device
// "COM3 (/home/me/.config/irdump/COM3, a link to /dev/ttyUSB0)".
std::string PortAndDevice(uint32_t number, const std::filesystem::path& device_path) {
  std::string text = protocol::PortName(number) + " (" + device_path.string();
  std::error_code error;
  if (std::filesystem::is_symlink(device_path, error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(device_path, error);
    if (!error) text += ", a link to " + target.string();
  }
  return text + ")";
}

enum class ReadResult { kBytes, kNothing, kFailed };

// The one place that deals with the ways a read can end. A raw port that
// has nothing returns 0 bytes (or EAGAIN); an interrupted read is retried.
ReadResult ReadAvailable(SerialCalls& calls, int fd, std::span<uint8_t> buffer, size_t& count) {
  for (;;) {
    const ssize_t received = calls.Read(fd, buffer.data(), buffer.size());
    if (received > 0) {
      count = static_cast<size_t>(received);
      return ReadResult::kBytes;
    }
    if (received == 0) return ReadResult::kNothing;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? ReadResult::kNothing : ReadResult::kFailed;
  }
}

class PosixSerialPort final : public SerialPort {
 public:
  PosixSerialPort(SerialCalls& calls, std::chrono::milliseconds wait_limit)
      : calls_(calls),
        wait_limit_ms_(static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
            wait_limit.count(), 0, 24 * 60 * 60 * 1000))) {}
  ~PosixSerialPort() override { ClosePort(); }

  int OpenPort(std::string_view port_spec) override {
    ClosePort();
    failure_.clear();
    opened_.clear();
    const std::optional<PortSettings> settings = ParsePortSpecToOpen(port_spec, failure_);
    if (!settings) return 1;
    const std::optional<speed_t> speed = protocol::TermiosSpeed(settings->speed);
    const std::filesystem::path device_path = protocol::UserPortDevicePath(settings->number);
    std::string failure;
    if (speed) {
      device_ = OpenLine(calls_, device_path, *settings, *speed, failure);
    } else {
      failure = "this system has no line speed of " + std::to_string(settings->speed);
    }
    if (device_.valid()) {
      opened_ = PortAndDevice(settings->number, device_path);
      return 0;
    }
    failure_ = PortAndDevice(settings->number, device_path) + ": " + failure;
    return 1;
  }

  std::string OpenFailure() const override { return failure_; }
  std::string OpenedPort() const override { return opened_; }

  // Bytes are served from what one read took of everything the driver
  // held; the device is asked again only when they are used up. A read that
  // did not fill the buffer took all there was, so once its bytes are used
  // up nothing waits until a wait for input has looked again: asking the
  // device at once would only cost an empty read on every burst.
  bool ByteWaiting() override { return next_ < filled_ || (!drained_ && Refill()); }

  bool ReadByte(uint8_t& byte) override {
    if (next_ == filled_ && !Refill()) return false;
    byte = buffer_[next_++];
    return true;
  }

  void ClosePort() override {
    if (device_.valid()) calls_.SetExclusive(device_.get(), false);
    device_.Reset();
    hung_up_ = false;
    drained_ = false;
    woken_by_bytes_ = {};  // the next port's first bytes are taken at once
    next_ = filled_ = 0;   // what the closed port held is gone with it
  }

  // A device that has gone (a USB adapter pulled out, the far end of a
  // pseudo-terminal closed) reports a hang-up on every poll; from then on
  // only the wake-up pipe is waited on, so the loop above cannot spin.
  void WaitForInput() override {
    drained_ = false;
    if (const std::optional<int> rest_ms = GatherRest(); rest_ms && !LetBytesGather(*rest_ms)) {
      return;
    }
    pollfd waits[2] = {{wake_up_.fd(), POLLIN, 0}, {Watched() ? device_.get() : -1, POLLIN, 0}};
    if (calls_.Poll(waits, 2, wait_limit_ms_) <= 0) return;
    if (waits[0].revents != 0) wake_up_.Drain();
    if ((waits[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hung_up_ = true;
    if ((waits[1].revents & POLLIN) != 0) {
      const Clock::time_point now = Clock::now();
      between_wakes_ = now - woken_by_bytes_;
      woken_by_bytes_ = now;
      taken_since_woken_ = 0;
    }
  }

  void WakeUp() override { wake_up_.Raise(); }

 private:
  using Clock = std::chrono::steady_clock;

  bool Watched() const { return device_.valid() && !hung_up_; }

  // While the bytes trickle in, the milliseconds left of the gather time
  // after the last wait that bytes woke, rounded down so that the capture
  // wakes a little more often than the screen's frames come and each frame
  // finds the dots of a wake. Nothing when that wait was a gather time ago
  // or longer, or when the bytes it found (those that came since the wake
  // before) came faster than a serial line brings them.
  std::optional<int> GatherRest() const {
    const Clock::duration rest = woken_by_bytes_ + kGatherTime - Clock::now();
    if (!Watched() || rest <= Clock::duration::zero()) return std::nullopt;
    const auto seconds = std::chrono::duration<double>(between_wakes_).count();
    if (static_cast<double>(taken_since_woken_) > kTrickleBytesPerSecond * seconds) {
      return std::nullopt;
    }
    return static_cast<int>(std::chrono::floor<std::chrono::milliseconds>(rest).count());
  }

  // Sleeps for `rest_ms` on the wake-up alone; false when a wake-up ended
  // it, which the caller answers at once.
  bool LetBytesGather(int rest_ms) {
    pollfd waits[2] = {{wake_up_.fd(), POLLIN, 0}, {-1, POLLIN, 0}};
    if (calls_.Poll(waits, 2, rest_ms) <= 0 || waits[0].revents == 0) return true;
    wake_up_.Drain();
    return false;
  }

  // Takes in what the driver holds, up to a buffer full; false when nothing came.
  bool Refill() {
    next_ = filled_ = 0;
    if (!Watched()) return false;
    const ReadResult result = ReadAvailable(calls_, device_.get(), buffer_, filled_);
    if (result == ReadResult::kFailed) hung_up_ = true;
    taken_since_woken_ += filled_;
    drained_ = result == ReadResult::kBytes && filled_ < buffer_.size();
    return result == ReadResult::kBytes;
  }

  // A pseudo-terminal hands over at most 4096 bytes a read.
  static constexpr size_t kBufferSize = 4096;

  SerialCalls& calls_;
  const int wait_limit_ms_;
  WakeUpPipe wake_up_;
  UniqueFd device_{calls_};
  bool hung_up_ = false;
  bool drained_ = false;                // the last read took all the driver held
  Clock::time_point woken_by_bytes_{};  // the last wait that bytes ended
  Clock::duration between_wakes_{};     // from the one before to it
  size_t taken_since_woken_ = 0;        // the bytes read since then
  std::string failure_;
  std::string opened_;
  std::array<uint8_t, kBufferSize> buffer_{};
  size_t next_ = 0;    // the next byte to serve
  size_t filled_ = 0;  // one past the last byte of the read
};

}  // namespace

std::unique_ptr<SerialPort> MakeSystemSerialPort() { return MakeSystemSerialPort(kInputWaitLimit); }

std::unique_ptr<SerialPort> MakeSystemSerialPort(std::chrono::milliseconds wait_limit) {
  return MakePosixSerialPort(SystemSerialCalls(), wait_limit);
}

std::unique_ptr<SerialPort> MakePosixSerialPort(SerialCalls& calls,
                                                std::chrono::milliseconds wait_limit) {
  return std::make_unique<PosixSerialPort>(calls, wait_limit);
}

}  // namespace serial
