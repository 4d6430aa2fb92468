#include "capture/serial/port_holders_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/pseudo_terminal.h"

namespace {

namespace fs = std::filesystem;

// A program that keeps the slave side of `pty` open, as `cat` on a serial
// port does; with `far_end` it holds the master side too, as irsim does.
class Holder {
 public:
  Holder(const PseudoTerminal& pty, bool far_end) {
    pid_ = fork();
    if (pid_ == 0) {
      const int slave = open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY);
      if (slave < 0) _exit(1);
      if (!far_end) {
        // Only the slave: the master was inherited close-on-exec, so exec drops it.
        dup2(slave, 0);
        execlp("cat", "cat", static_cast<char*>(nullptr));
        _exit(1);
      }
      pause();
      _exit(0);
    }
  }
  ~Holder() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// Waits until process `pid` has `path` open.
void AwaitOpened(pid_t pid, const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      if (fs::read_symlink(fd.path(), error) == path) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FAIL() << "process " << pid << " never opened " << path;
}

// A process id that no process has: that of a child that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A process that waits to be killed, whose id as a binary int begins with
// the byte of a digit, so that it reads like the start of a text.
class DigitFirstProcess {
 public:
  DigitFirstProcess() {
    for (int tries = 0; tries < 4096; ++tries) {
      pid_ = fork();
      if (pid_ == 0) {
        pause();
        _exit(0);
      }
      const int32_t id = pid_;
      const char first = *reinterpret_cast<const char*>(&id);
      if (first >= '0' && first <= '9') return;
      Kill();
    }
    pid_ = -1;
  }
  ~DigitFirstProcess() { Kill(); }
  pid_t pid() const { return pid_; }

 private:
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid_ = -1;
};

class PortHoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "port-holders-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    locks_ = pattern;
    // Lock files only: no process folder to look through.
    lock_files_only_ = {locks_ / "no-processes", {locks_}};
  }
  void TearDown() override { fs::remove_all(locks_); }

  void WriteLockFile(const std::string& contents) {
    std::ofstream(locks_ / ("LCK.." + fs::path(pty_.slave_path()).filename().string()),
                  std::ios::binary)
        << contents;
  }

  PseudoTerminal pty_;
  fs::path locks_;
  serial::PortHolderPlaces lock_files_only_;
};

TEST_F(PortHoldersTest, AnotherProgramThatHasThePortOpenHoldsIt) {
  EXPECT_EQ(serial::FindPortHolder(pty_.slave_path()), std::nullopt);
  {
    Holder cat(pty_, false);
    AwaitOpened(cat.pid(), pty_.slave_path());
    EXPECT_EQ(serial::FindPortHolder(pty_.slave_path()),
              "cat (process " + std::to_string(cat.pid()) + ")");
  }
  EXPECT_EQ(serial::FindPortHolder(pty_.slave_path()), std::nullopt);
}

TEST_F(PortHoldersTest, TheProgramBehindAPseudoTerminalIsItsFarEndNotAHolder) {
  Holder irsim(pty_, true);
  AwaitOpened(irsim.pid(), pty_.slave_path());
  EXPECT_EQ(serial::FindPortHolder(pty_.slave_path()), std::nullopt);
}

TEST_F(PortHoldersTest, ALockFileOfALiveProcessHoldsThePort) {
  const std::string lock_file =
      (locks_ / ("LCK.." + fs::path(pty_.slave_path()).filename().string())).string();
  const pid_t live = getppid();
  const DigitFirstProcess digit_first;
  ASSERT_GT(digit_first.pid(), 0);
  const pid_t digit_first_pid = digit_first.pid();
  const struct {
    const char* name;
    std::string contents;
    pid_t holder;
  } cases[] = {
      {"ten characters of text",
       std::string(10 - std::to_string(live).size(), ' ') + std::to_string(live) + "\n", live},
      {"a binary int", std::string(reinterpret_cast<const char*>(&live), sizeof live), live},
      {"a binary int whose first byte is a digit",
       std::string(reinterpret_cast<const char*>(&digit_first_pid), sizeof digit_first_pid),
       digit_first_pid},
      {"a process that has ended", std::to_string(EndedProcess()) + "\n", 0},
      {"no process id", "garbage\n", 0},
  };
  for (const auto& c : cases) {
    WriteLockFile(c.contents);
    const std::optional<std::string> holder =
        serial::FindPortHolder(pty_.slave_path(), lock_files_only_);
    if (c.holder != 0) {
      EXPECT_EQ(holder, "process " + std::to_string(c.holder) + " (lock file " + lock_file + ")")
          << c.name;
    } else {
      EXPECT_EQ(holder, std::nullopt) << c.name;
    }
  }
}

// Everyone may write the lock folders: a FIFO of the lock file's name must
// not block the open of the port.
TEST_F(PortHoldersTest, ALockFileThatIsAFifoHoldsNothingAndBlocksNothing) {
  const fs::path lock = locks_ / ("LCK.." + fs::path(pty_.slave_path()).filename().string());
  ASSERT_EQ(mkfifo(lock.c_str(), 0666), 0);
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    _exit(serial::FindPortHolder(pty_.slave_path(), lock_files_only_) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the search for the holder blocked";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(PortHoldersTest, TheLockFileIsNamedAfterTheDeviceALinkLeadsTo) {
  const fs::path link = locks_ / "COM3";
  fs::create_symlink(pty_.slave_path(), link);
  WriteLockFile(std::to_string(getppid()) + "\n");
  EXPECT_NE(serial::FindPortHolder(link, lock_files_only_), std::nullopt);
}

}  // namespace
