// The POSIX serial port against system calls that fail in the ways a real
// device seldom shows on demand: interrupted and empty reads, a read that
// fails, a device that takes only part of its settings.
#include "capture/serial/serial_calls_posix.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/serial/known_ports.h"

namespace {

constexpr char kSpec[] = "COM7:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME";

// One outcome of a read: a byte, or a result with its errno.
struct ReadOutcome {
  ssize_t result;
  int error;
  uint8_t byte;
};

// A device that exists only in these calls. Its line starts out at 9600
// baud; `take` decides what of a requested line it keeps.
class FakeDevice : public serial::SerialCalls {
 public:
  static constexpr int kFd = 1000;

  int Open(const char*, int) override {
    if (open_error != 0) {
      errno = open_error;
      return -1;
    }
    ++opened;
    return kFd;
  }
  int Close(int) override {
    ++closed;
    return 0;
  }
  bool IsTerminal(int) override { return terminal; }
  int Lock(int, int) override { return locked_elsewhere ? -1 : 0; }
  std::optional<std::string> OtherHolder(const char*) override {
    flushes_before_holder_search = flushes;
    return other_holder;
  }
  int GetAttributes(int, termios& line) override {
    if (get_fails) return -1;
    line = line_;
    return 0;
  }
  int SetAttributes(int, const termios& line) override {
    if (set_fails) return -1;
    line_ = take(line_, line);
    return 0;
  }
  int Flush(int, int) override {
    ++flushes;
    return 0;
  }
  int ClearModemLines(int, int) override { return 0; }
  int SetExclusive(int, bool on) override {
    exclusive = on;
    return 0;
  }
  ssize_t Read(int, void* buffer, size_t size) override {
    ++reads;
    if (outcomes.empty()) return 0;
    const ReadOutcome outcome = outcomes.front();
    outcomes.pop_front();
    if (outcome.result == 1 && size >= 1) *static_cast<uint8_t*>(buffer) = outcome.byte;
    errno = outcome.error;
    return outcome.result;
  }
  // The device's events, or a wake-up; a poll that finds neither sleeps
  // out its time, as the system's does.
  int Poll(pollfd* fds, nfds_t, int timeout_ms) override {
    polled_device.push_back(fds[1].fd);
    timeouts.push_back(timeout_ms);
    fds[0].revents = woken_up ? POLLIN : 0;
    fds[1].revents = fds[1].fd >= 0 ? poll_events : 0;
    const int ready = (fds[0].revents != 0 ? 1 : 0) + (fds[1].revents != 0 ? 1 : 0);
    if (ready == 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
    return ready;
  }

  // What a device that takes everything keeps.
  static termios TakeAll(const termios&, const termios& requested) { return requested; }

  std::function<termios(const termios&, const termios&)> take = TakeAll;
  int open_error = 0;
  bool terminal = true;
  bool locked_elsewhere = false;
  std::optional<std::string> other_holder;
  bool get_fails = false;
  bool set_fails = false;
  short poll_events = 0;
  bool woken_up = false;
  std::deque<ReadOutcome> outcomes;

  int opened = 0;
  int closed = 0;
  int flushes = 0;
  int flushes_before_holder_search = -1;
  int reads = 0;
  bool exclusive = false;
  std::vector<int> polled_device;
  std::vector<int> timeouts;

  termios line_ = [] {
    termios line{};
    line.c_cflag = CS7 | CSTOPB;
    cfsetispeed(&line, B9600);
    cfsetospeed(&line, B9600);
    return line;
  }();
};

class SerialCallsTest : public ::testing::Test {
 protected:
  std::unique_ptr<serial::SerialPort> OpenPort() {
    std::unique_ptr<serial::SerialPort> port =
        serial::MakePosixSerialPort(device_, std::chrono::milliseconds(0));
    EXPECT_EQ(port->OpenPort(kSpec), 0);
    return port;
  }

  FakeDevice device_;
};

TEST_F(SerialCallsTest, AReadRetriesWhenInterruptedAndHangsUpOnlyOnAnError) {
  const struct {
    const char* name;
    std::vector<ReadOutcome> outcomes;
    bool read;
    bool still_watched;
  } cases[] = {
      {"a byte", {{1, 0, 0x42}}, true, true},
      {"interrupted twice, then a byte",
       {{-1, EINTR, 0}, {-1, EINTR, 0}, {1, 0, 0x42}},
       true,
       true},
      {"nothing there yet", {{-1, EAGAIN, 0}}, false, true},
      {"end of input on a raw line", {{0, 0, 0}}, false, true},
      {"the device failed", {{-1, EIO, 0}}, false, false},
  };
  for (const auto& c : cases) {
    device_.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
    std::unique_ptr<serial::SerialPort> port = OpenPort();
    uint8_t byte = 0;
    EXPECT_EQ(port->ReadByte(byte), c.read) << c.name;
    EXPECT_EQ(byte, c.read ? 0x42 : 0) << c.name;
    EXPECT_TRUE(device_.outcomes.empty()) << c.name;
    // A byte that comes next is seen only while the device is still watched.
    device_.outcomes.push_back({1, 0, 0x43});
    port->WaitForInput();
    EXPECT_EQ(port->ByteWaiting(), c.still_watched) << c.name;
    device_.outcomes.clear();
  }
}

TEST_F(SerialCallsTest, TheDeviceIsAskedAgainAtOnceOnlyAfterAFullBuffer) {
  // A pseudo-terminal hands over at most this much a read, the port's buffer.
  constexpr ssize_t kFullBuffer = 4096;
  const struct {
    const char* name;
    ssize_t first_read;
    bool asked_at_once;
  } cases[] = {
      {"a read that took all there was", 1, false},
      {"a read that filled the buffer", kFullBuffer, true},
  };
  for (const auto& c : cases) {
    FakeDevice device;
    device.outcomes = {{c.first_read, 0, 0x42}, {1, 0, 0x43}};
    std::unique_ptr<serial::SerialPort> port =
        serial::MakePosixSerialPort(device, std::chrono::milliseconds(0));
    ASSERT_EQ(port->OpenPort(kSpec), 0) << c.name;
    uint8_t byte = 0;
    for (ssize_t i = 0; i < c.first_read; ++i) ASSERT_TRUE(port->ReadByte(byte)) << c.name;
    EXPECT_EQ(port->ByteWaiting(), c.asked_at_once) << c.name;
    EXPECT_EQ(device.reads, c.asked_at_once ? 2 : 1) << c.name;
    // The wait looks again, so the byte that came meanwhile is not lost.
    port->WaitForInput();
    EXPECT_TRUE(port->ReadByte(byte)) << c.name;
    EXPECT_EQ(byte, 0x43) << c.name;
  }
}

TEST_F(SerialCallsTest, BytesThatTrickleInGatherBeforeTheDeviceIsWaitedOnAgain) {
  // A wait that only lets bytes gather polls the wake-up alone.
  constexpr int kGatherOnly = -1;
  std::unique_ptr<serial::SerialPort> port = OpenPort();
  device_.poll_events = POLLIN;
  uint8_t byte = 0;
  const auto wait_and_read = [&](ssize_t count) {
    port->WaitForInput();
    device_.outcomes = {{count, 0, 0x42}};
    for (ssize_t i = 0; i < count; ++i) ASSERT_TRUE(port->ReadByte(byte));
  };
  // The first byte after a pause is waited for on the device at once.
  wait_and_read(1);
  EXPECT_EQ(device_.polled_device, std::vector<int>{FakeDevice::kFd});
  // The next, as slow as a serial line, gather for the rest of a frame's time.
  wait_and_read(1);
  EXPECT_EQ(device_.polled_device,
            (std::vector<int>{FakeDevice::kFd, kGatherOnly, FakeDevice::kFd}));
  EXPECT_GT(device_.timeouts[1], 0);
  EXPECT_LE(device_.timeouts[1], serial::kGatherTime.count());
  // Many bytes in that time came faster than any serial line: the next
  // wait is on the device at once.
  wait_and_read(1);
  wait_and_read(200);
  device_.polled_device.clear();
  port->WaitForInput();
  EXPECT_EQ(device_.polled_device, std::vector<int>{FakeDevice::kFd});

  // A port opened again takes its first bytes at once.
  ASSERT_EQ(port->OpenPort(kSpec), 0);
  device_.polled_device.clear();
  wait_and_read(1);
  EXPECT_EQ(device_.polled_device, std::vector<int>{FakeDevice::kFd});

  // A wake-up ends the gathering at once, without a look at the device.
  device_.polled_device.clear();
  device_.woken_up = true;
  port->WaitForInput();
  EXPECT_EQ(device_.polled_device, std::vector<int>{kGatherOnly});
}

TEST_F(SerialCallsTest, AFailingReadStopsWatchingTheDevice) {
  device_.outcomes = {{-1, EIO, 0}, {1, 0, 0x42}};
  std::unique_ptr<serial::SerialPort> port = OpenPort();
  EXPECT_FALSE(port->ByteWaiting());
  EXPECT_FALSE(port->ByteWaiting());
  uint8_t byte = 0;
  EXPECT_FALSE(port->ReadByte(byte));
  EXPECT_EQ(device_.reads, 1);
  // Only the wake-up is waited on from now on, so the wait cannot spin.
  port->WaitForInput();
  EXPECT_EQ(device_.polled_device, std::vector<int>{-1});
  // The next open watches the device again.
  ASSERT_EQ(port->OpenPort(kSpec), 0);
  EXPECT_TRUE(port->ByteWaiting());
}

TEST_F(SerialCallsTest, AHangUpSeenByThePollEndsTheWatch) {
  std::unique_ptr<serial::SerialPort> port = OpenPort();
  device_.poll_events = POLLHUP;
  port->WaitForInput();
  device_.poll_events = 0;
  port->WaitForInput();
  EXPECT_EQ(device_.polled_device, (std::vector<int>{FakeDevice::kFd, -1}));
  EXPECT_FALSE(port->ByteWaiting());
}

TEST_F(SerialCallsTest, ADeviceThatTakesOnlyPartOfTheLineFailsTheOpen) {
  using Take = std::function<termios(const termios&, const termios&)>;
  auto keeping = [](tcflag_t bits) -> Take {
    return [bits](const termios& before, const termios& requested) {
      termios taken = requested;
      taken.c_cflag = (requested.c_cflag & ~bits) | (before.c_cflag & bits);
      return taken;
    };
  };
  const struct {
    const char* name;
    Take take;
    bool get_fails;
    bool set_fails;
  } cases[] = {
      {"the speed stays",
       [](const termios& before, const termios& requested) {
         termios taken = requested;
         cfsetispeed(&taken, cfgetispeed(&before));
         cfsetospeed(&taken, cfgetospeed(&before));
         return taken;
       },
       false, false},
      {"the data bits stay", keeping(CSIZE), false, false},
      {"the stop bits stay", keeping(CSTOPB), false, false},
      {"the settings cannot be read", FakeDevice::TakeAll, true, false},
      {"the settings are refused", FakeDevice::TakeAll, false, true},
  };
  for (const auto& c : cases) {
    FakeDevice device;
    device.take = c.take;
    device.get_fails = c.get_fails;
    device.set_fails = c.set_fails;
    std::unique_ptr<serial::SerialPort> port =
        serial::MakePosixSerialPort(device, std::chrono::milliseconds(0));
    EXPECT_EQ(port->OpenPort(kSpec), 1) << c.name;
    EXPECT_EQ(device.closed, device.opened) << c.name;
    EXPECT_FALSE(port->ByteWaiting()) << c.name;
  }
}

TEST_F(SerialCallsTest, AFailedOpenSaysWhyAndWhatHelps) {
  const struct {
    const char* name;
    std::function<void(FakeDevice&)> make_fail;
    std::string reason;
  } cases[] = {
      {"no permission", [](FakeDevice& d) { d.open_error = EACCES; },
       "Permission denied; to use serial ports, join the dialout group: sudo adduser $USER "
       "dialout, then log in again"},
      {"no device", [](FakeDevice& d) { d.open_error = ENOENT; },
       "No such file or directory; " + serial::KnownPortsText(serial::KnownUserPorts())},
      {"opened exclusively elsewhere", [](FakeDevice& d) { d.open_error = EBUSY; },
       "Device or resource busy (another program has it open)"},
      {"no terminal", [](FakeDevice& d) { d.terminal = false; }, "not a serial port"},
      {"locked", [](FakeDevice& d) { d.locked_elsewhere = true; },
       "in use: another program holds a lock on it"},
      {"held", [](FakeDevice& d) { d.other_holder = "cat (process 12)"; },
       "in use by cat (process 12)"},
      {"settings refused", [](FakeDevice& d) { d.set_fails = true; },
       "the device does not take the line settings"},
  };
  for (const auto& c : cases) {
    FakeDevice device;
    c.make_fail(device);
    std::unique_ptr<serial::SerialPort> port =
        serial::MakePosixSerialPort(device, std::chrono::milliseconds(0));
    EXPECT_EQ(port->OpenPort(kSpec), 1) << c.name;
    const std::string failure = port->OpenFailure();
    EXPECT_EQ(failure.rfind("COM7 (", 0), 0u) << failure;
    EXPECT_TRUE(failure.ends_with("): " + c.reason)) << failure;
    EXPECT_EQ(device.closed, device.opened) << c.name;
  }
  // A port number below 1 names no device at all.
  FakeDevice device;
  std::unique_ptr<serial::SerialPort> port =
      serial::MakePosixSerialPort(device, std::chrono::milliseconds(0));
  // The message names the number that was typed.
  for (const std::string number : {"0", "-1", "-2147483648"}) {
    EXPECT_EQ(port->OpenPort("COM" + number + ":38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME"), 1);
    EXPECT_EQ(port->OpenFailure(), "COM" + number + ": no such port; the port numbers start at 1");
  }
  EXPECT_EQ(device.opened, 0);
  // An open that works leaves nothing to say.
  EXPECT_EQ(port->OpenPort(kSpec), 0);
  EXPECT_EQ(port->OpenFailure(), "");
}

TEST_F(SerialCallsTest, ClosingLetsOtherProgramsOpenTheDeviceAgain) {
  std::unique_ptr<serial::SerialPort> port = OpenPort();
  EXPECT_TRUE(device_.exclusive);
  port->ClosePort();
  EXPECT_FALSE(device_.exclusive);
  EXPECT_EQ(device_.closed, 1);
}

// The search for another holder of the device takes milliseconds: it comes
// after the flush, so that the port listens meanwhile, and before the line
// settings, so that a holder found keeps its line as it was; the device is
// not held exclusively.
TEST_F(SerialCallsTest, TheSearchForAHolderComesOnceThePortListens) {
  const termios before = device_.line_;
  OpenPort();
  EXPECT_EQ(device_.flushes_before_holder_search, 1);

  FakeDevice held;
  held.other_holder = "cat (process 12)";
  std::unique_ptr<serial::SerialPort> port =
      serial::MakePosixSerialPort(held, std::chrono::milliseconds(0));
  EXPECT_EQ(port->OpenPort(kSpec), 1);
  EXPECT_FALSE(held.exclusive);
  EXPECT_EQ(cfgetispeed(&held.line_), cfgetispeed(&before));
  EXPECT_EQ(held.line_.c_cflag, before.c_cflag);
}

}  // namespace
