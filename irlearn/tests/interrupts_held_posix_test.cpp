/*
 * Raises SIGINT while an InterruptsHeld lives and counts the handler's runs: none inside the
 * scope, the held one when it ends, and the next at once.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "irlearn/interrupts_held.h"

namespace irlearn {
namespace {

// Of a type that a signal handler may write.
volatile sig_atomic_t interrupts = 0;

void CountInterrupt(int) { interrupts = interrupts + 1; }

TEST(InterruptsHeldTest, CtrlCWaitsUntilTheFilesAreWritten) {
  struct sigaction counting {};
  counting.sa_handler = CountInterrupt;
  struct sigaction old {};
  sigaction(SIGINT, &counting, &old);
  interrupts = 0;
  {
    const InterruptsHeld held;
    raise(SIGINT);
    EXPECT_EQ(interrupts, 0);
  }
  EXPECT_EQ(interrupts, 1);
  raise(SIGINT);
  EXPECT_EQ(interrupts, 2);
  sigaction(SIGINT, &old, nullptr);
}

}  // namespace
}  // namespace irlearn
