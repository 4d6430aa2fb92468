#include "screen/presenter/raw_mode_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace presenter;

// A pseudo-terminal's slave side, in the modes of a terminal at a shell
// prompt: echo on, input in lines.
class CookedTerminal {
 public:
  CookedTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    termios modes{};
    if (slave_ >= 0 && tcgetattr(slave_, &modes) == 0) {
      modes.c_lflag |= ECHO | ICANON | ISIG;
      modes.c_iflag |= ICRNL | IXON;
      tcsetattr(slave_, TCSANOW, &modes);
    }
  }
  ~CookedTerminal() {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  int fd() const { return slave_; }
  termios Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
  }

 private:
  int master_;
  int slave_ = -1;
};

TEST(EnterRawModeTest, ATerminalStopsEchoingAndGatheringLines) {
  CookedTerminal terminal;
  ASSERT_GE(terminal.fd(), 0);
  ASSERT_TRUE(EnterRawMode(terminal.fd(), terminal.Modes()));
  const termios modes = terminal.Modes();
  EXPECT_EQ(modes.c_lflag & (ECHO | ICANON), 0u);
  // The terminal's Ctrl+C, Ctrl+Z and Ctrl+\ still send their signals.
  EXPECT_NE(modes.c_lflag & ISIG, 0u);
  EXPECT_EQ(modes.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(modes.c_cc[VMIN], 1);
}

TEST(EnterRawModeTest, FailsWhereTheModesCannotBeSet) {
  CookedTerminal terminal;
  const termios modes = terminal.Modes();
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_FALSE(EnterRawMode(pipe_ends[0], modes));  // not a terminal
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  EXPECT_FALSE(EnterRawMode(-1, modes));
}

}  // namespace
