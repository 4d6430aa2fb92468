#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/serial/serial_calls_posix.h"
#include "capture/serial/serial_port.h"
#include "support/pseudo_terminal.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr char kSpec[] = "COM7:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME";
// Long enough that a wait which ends well before it was ended by an event.
constexpr milliseconds kLongWait{10000};

// Reads `count` bytes the way the main loop does: read while a byte waits,
// otherwise wait for input. Gives up after a few seconds.
std::vector<uint8_t> Receive(serial::SerialPort& port, size_t count) {
  std::vector<uint8_t> bytes;
  const auto deadline = steady_clock::now() + std::chrono::seconds(5);
  while (bytes.size() < count && steady_clock::now() < deadline) {
    uint8_t byte = 0;
    if (port.ByteWaiting() && port.ReadByte(byte)) {
      bytes.push_back(byte);
    } else {
      port.WaitForInput();
    }
  }
  return bytes;
}

milliseconds TimeOf(const std::function<void()>& action) {
  const auto start = steady_clock::now();
  action();
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

// The slave side starts out as a cooked terminal at 9600 baud with every
// translation and handshake switched on, so that an open that leaves any of
// them in force shows.
termios CookedLine(termios line) {
  line.c_iflag |= BRKINT | PARMRK | INPCK | ISTRIP | INLCR | ICRNL | IUCLC | IXON | IXOFF | IXANY;
  line.c_oflag |= OPOST | ONLCR;
  line.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  line.c_cflag |= CRTSCTS | CSTOPB;
  line.c_cflag &= ~CLOCAL;
  line.c_cc[VMIN] = 1;
  cfsetispeed(&line, B9600);
  cfsetospeed(&line, B9600);
  return line;
}

class SerialPosixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pty_.SetLine(CookedLine(pty_.Line()));
    home_.Link("COM7", pty_.slave_path());
  }

  PseudoTerminal pty_;
  ConfigHome home_;
  std::unique_ptr<serial::SerialPort> port_ = serial::MakeSystemSerialPort();
};

TEST_F(SerialPosixTest, OpenSetsARawLine) {
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  const termios line = pty_.Line();
  EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B38400));
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B38400));
  EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(line.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(line.c_iflag & (IGNBRK | BRKINT | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL |
                            IUCLC | IXON | IXOFF | IXANY),
            0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u);
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
  EXPECT_EQ(line.c_cc[VMIN], 0);
  EXPECT_EQ(line.c_cc[VTIME], 0);
}

TEST_F(SerialPosixTest, OpenSetsTheRequestedSpeedAndStopBits) {
  const struct {
    const char* port_spec;
    speed_t speed;
    bool two_stop_bits;
  } cases[] = {
      {"COM7:9600,N,8,2", B9600, true},
      {"com7:115200,n,8,1,rs", B115200, false},
      {"COM7:", B38400, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(port_->OpenPort(c.port_spec), 0) << c.port_spec;
    const termios line = pty_.Line();
    EXPECT_EQ(cfgetispeed(&line), c.speed) << c.port_spec;
    EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.two_stop_bits) << c.port_spec;
    port_->ClosePort();
  }
}

TEST_F(SerialPosixTest, OpenFailsWithoutAUsableDevice) {
  home_.Link("COM0", pty_.slave_path());
  home_.Link("COM-1", pty_.slave_path());
  home_.Link("COM8", "/nonexistent/ttyUSB0");
  home_.Link("COM9", "/dev/null");
  const struct {
    const char* port_spec;
    bool line_untouched;
  } cases[] = {
      {"COM0:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME", true},
      {"COM-1:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME", true},
      {"COM7", true},
      {"COM7:38400,N,8,1,CS0,DS0,CD0,RS,BIN,XX", true},
      {"COM7:12345,N,8,1", true},
      {"COM8:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME", true},
      {"COM9:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME", true},
      // A pseudo-terminal carries no parity bit and always 8 data bits.
      {"COM7:38400,E,8,1", false},
      {"COM7:38400,N,7,1", false},
  };
  for (const auto& c : cases) {
    EXPECT_NE(port_->OpenPort(c.port_spec), 0) << c.port_spec;
    if (c.line_untouched) {
      const termios line = pty_.Line();
      EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B9600)) << c.port_spec;
    }
  }
  // No port was left open: a byte sent now is not seen.
  pty_.Send({0x41});
  port_->WaitForInput();
  EXPECT_FALSE(port_->ByteWaiting());
}

TEST_F(SerialPosixTest, DiscardsBytesThatArrivedBeforeTheOpen) {
  const int watcher = open(pty_.slave_path().c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(watcher, 0);
  // A whole line (INLCR and ICRNL make the CR its end) that the watcher sees.
  pty_.Send({0x01, 0x02, 'o', 'l', 'd', '\r'});
  pollfd arrived{watcher, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 5000), 1);

  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  pty_.Send({0x12, 0x34});
  EXPECT_EQ(Receive(*port_, 2), (std::vector<uint8_t>{0x12, 0x34}));
  close(watcher);
}

TEST_F(SerialPosixTest, PassesEveryByteUnchanged) {
  std::vector<uint8_t> bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<uint8_t>(value));
  for (uint8_t value : {0x00, 0x0A, 0x0D, 0x11, 0x13, 0xFF, 0xFF, 0x0D, 0x0A}) {
    bytes.push_back(value);
  }
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  pty_.Send(bytes);
  EXPECT_EQ(Receive(*port_, bytes.size()), bytes);
  EXPECT_FALSE(port_->ByteWaiting());
}

// Far more than one read takes in, so that the bytes are served across
// many refills of the port's buffer.
TEST_F(SerialPosixTest, AFloodOfBytesArrivesWholeAndInOrder) {
  std::vector<uint8_t> bytes(100000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  std::thread sender([&] { pty_.Send(bytes); });
  EXPECT_EQ(Receive(*port_, bytes.size()), bytes);
  sender.join();
  EXPECT_FALSE(port_->ByteWaiting());
}

TEST_F(SerialPosixTest, BytesTakenInButNotReadAreGoneWithTheClose) {
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  pty_.Send({0x01, 0x02, 0x03, 0x04});
  EXPECT_EQ(Receive(*port_, 1), std::vector<uint8_t>{0x01});
  port_->ClosePort();
  uint8_t byte = 0x5A;
  EXPECT_FALSE(port_->ByteWaiting());
  EXPECT_FALSE(port_->ReadByte(byte));
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  pty_.Send({0x05});
  EXPECT_EQ(Receive(*port_, 1), std::vector<uint8_t>{0x05});
}

TEST_F(SerialPosixTest, NothingWaitsOnAnEmptyOrClosedPort) {
  uint8_t byte = 0x5A;
  EXPECT_FALSE(port_->ByteWaiting());
  EXPECT_FALSE(port_->ReadByte(byte));
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  EXPECT_FALSE(port_->ByteWaiting());
  EXPECT_FALSE(port_->ReadByte(byte));
  EXPECT_EQ(byte, 0x5A);
}

TEST_F(SerialPosixTest, ADeviceInUseDoesNotOpen) {
  std::unique_ptr<serial::SerialPort> other = serial::MakeSystemSerialPort();
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  EXPECT_NE(other->OpenPort(kSpec), 0);
  port_->ClosePort();
  EXPECT_EQ(other->OpenPort(kSpec), 0);
  other->ClosePort();

  // Another program that locks the device keeps it too.
  const int holder = open(pty_.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_NE(port_->OpenPort(kSpec), 0);
  close(holder);
  EXPECT_EQ(port_->OpenPort(kSpec), 0);
  port_->ClosePort();
}

// Whether process `pid` has the file `path` open.
bool HasOpen(pid_t pid, const std::filesystem::path& path) {
  std::error_code error;
  for (std::filesystem::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && fds != end; fds.increment(error)) {
    if (std::filesystem::read_symlink(fds->path(), error) == path) return true;
  }
  return false;
}

TEST_F(SerialPosixTest, ADeviceThatAnotherProgramMerelyHasOpenDoesNotOpen) {
  const pid_t cat = fork();
  if (cat == 0) {
    const int slave = open(pty_.slave_path().c_str(), O_RDONLY | O_NOCTTY);
    if (slave < 0 || dup2(slave, 0) < 0) _exit(1);
    execlp("cat", "cat", static_cast<char*>(nullptr));
    _exit(1);
  }
  const std::string held_by = "cat (process " + std::to_string(cat) + ")";
  // An open of the port while cat opens the device would keep cat out; and
  // until the child has become cat it still holds the far end of the line
  // that it took over from this process, which makes it no holder.
  const auto became_cat = [&] {
    std::ifstream comm("/proc/" + std::to_string(cat) + "/comm");
    std::string name;
    return std::getline(comm, name) && name == "cat";
  };
  const auto deadline = steady_clock::now() + std::chrono::seconds(10);
  while (!(became_cat() && HasOpen(cat, pty_.slave_path())) && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_EQ(port_->OpenPort(kSpec), 1);
  EXPECT_TRUE(port_->OpenFailure().ends_with("): in use by " + held_by)) << port_->OpenFailure();
  kill(cat, SIGKILL);
  waitpid(cat, nullptr, 0);
  EXPECT_EQ(port_->OpenPort(kSpec), 0);
  port_->ClosePort();

  // The lock file that terminal programs leave, where they leave it.
  const std::filesystem::path lock_file =
      "/run/lock/LCK.." + std::filesystem::path(pty_.slave_path()).filename().string();
  if (!(std::ofstream(lock_file) << getppid() << "\n")) {
    GTEST_SKIP() << "no lock folder to write in";
  }
  EXPECT_NE(port_->OpenPort(kSpec), 0);
  std::filesystem::remove(lock_file);
  EXPECT_EQ(port_->OpenPort(kSpec), 0);
}

TEST_F(SerialPosixTest, AByteEndsAWait) {
  port_ = serial::MakeSystemSerialPort(kLongWait);
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  pty_.Send({0x42});
  EXPECT_LT(TimeOf([&] { port_->WaitForInput(); }), kLongWait / 2);
  EXPECT_TRUE(port_->ByteWaiting());
}

TEST_F(SerialPosixTest, AWakeUpEndsAWait) {
  port_ = serial::MakeSystemSerialPort(kLongWait);
  // Given while nothing waits, with the port closed: the next wait ends.
  port_->WakeUp();
  EXPECT_LT(TimeOf([&] { port_->WaitForInput(); }), kLongWait / 2);

  // Given from another thread while the port is open and idle.
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  std::thread screen([&] { port_->WakeUp(); });
  EXPECT_LT(TimeOf([&] { port_->WaitForInput(); }), kLongWait / 2);
  screen.join();

  // And on a port whose device has gone.
  pty_.CloseMaster();
  screen = std::thread([&] { port_->WakeUp(); });
  EXPECT_LT(TimeOf([&] { port_->WaitForInput(); }), kLongWait / 2);
  screen.join();
}

TEST_F(SerialPosixTest, BytesAtALinesPaceWakeTheReaderOnceAGatherTime) {
  port_ = serial::MakeSystemSerialPort(kLongWait);
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  constexpr size_t kBytes = 60;
  // One byte a millisecond, about a quarter of what 38400 baud brings.
  std::thread line([&] {
    for (size_t i = 0; i < kBytes; ++i) {
      pty_.Send({static_cast<uint8_t>(i)});
      std::this_thread::sleep_for(milliseconds(1));
    }
  });
  int waits = 0;
  const milliseconds took = TimeOf([&] {
    std::vector<uint8_t> bytes;
    while (bytes.size() < kBytes) {
      uint8_t byte = 0;
      if (port_->ByteWaiting() && port_->ReadByte(byte)) {
        bytes.push_back(byte);
      } else {
        port_->WaitForInput();
        ++waits;
      }
    }
    EXPECT_EQ(bytes.front(), 0);
    EXPECT_EQ(bytes.back(), kBytes - 1);
  });
  line.join();
  // Each wait but the first lasts until about a gather time (its rest
  // rounded down to a millisecond) after the wake before it.
  EXPECT_LE(waits, took / (serial::kGatherTime - milliseconds(1)) + 2)
      << "in " << took.count() << " ms";
}

TEST_F(SerialPosixTest, AWaitEndsAfterItsLimitWhenNothingHappens) {
  constexpr milliseconds kLimit{40};
  port_ = serial::MakeSystemSerialPort(kLimit);
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  // One wait uses up all wake-ups given before it.
  port_->WakeUp();
  port_->WakeUp();
  port_->WaitForInput();
  EXPECT_GE(TimeOf([&] {
              port_->WaitForInput();
              port_->WaitForInput();
            }),
            2 * kLimit);
}

TEST_F(SerialPosixTest, AHungUpDeviceIsNoLongerWaitedOn) {
  constexpr milliseconds kLimit{40};
  port_ = serial::MakeSystemSerialPort(kLimit);
  ASSERT_EQ(port_->OpenPort(kSpec), 0);
  pty_.CloseMaster();
  // The device reports its hang-up on every poll; the first wait sees it,
  // the later ones must not return at once again and again.
  port_->WaitForInput();
  EXPECT_GE(TimeOf([&] {
              for (int i = 0; i < 3; ++i) port_->WaitForInput();
            }),
            3 * kLimit);
  uint8_t byte = 0;
  EXPECT_FALSE(port_->ByteWaiting());
  EXPECT_FALSE(port_->ReadByte(byte));
  port_->ClosePort();
  EXPECT_NE(port_->OpenPort(kSpec), 0);
}

}  // namespace
