/*
 * Checks the signal lists against each other and against well-known signals, then the handing on
 * to a previous handler. Handlers that return are called directly in the test process; the default
 * action ends a process, so it is tested in a child.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>
#include <vector>

#include "signals/ending_signals_linux.h"
#include "signals/previous_handler_posix.h"

namespace {

TEST(EndingSignalsTest, AreTheOnesFromOutsideAndTheFaultsAndSigpipeEachOnce) {
  const std::vector<int> ending = signals::EndingSignals();
  const std::set<int> distinct(ending.begin(), ending.end());
  // A signal that stands in two groups makes the list longer than the set. The comparison with
  // expected could not show that, since a set drops duplicates.
  EXPECT_EQ(distinct.size(), ending.size());
  std::set<int> expected;
  for (const int signal_number : signals::SignalsFromOutside()) expected.insert(signal_number);
  for (const int signal_number : signals::FaultSignals()) expected.insert(signal_number);
  expected.insert(SIGPIPE);
  EXPECT_EQ(distinct, expected);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGRTMIN, SIGRTMAX}) {
    EXPECT_TRUE(distinct.contains(signal_number)) << signal_number;
  }
  // Neither the uncatchable one nor the ones that stop, continue or tell.
  for (const int signal_number : {SIGKILL, SIGSTOP, SIGTSTP, SIGCONT, SIGCHLD, SIGWINCH}) {
    EXPECT_FALSE(distinct.contains(signal_number)) << signal_number;
  }
  const std::vector<int> outside = signals::SignalsFromOutside();
  EXPECT_EQ(std::count(outside.begin(), outside.end(), SIGPIPE), 0);
  EXPECT_EQ(std::count(outside.begin(), outside.end(), SIGSEGV), 0);
}

// The handlers leave their arguments here for the test to compare, as a plain function pointer can
// carry no state of its own.
int g_plain_heard = 0;
int g_info_heard = 0;
void* g_context_heard = nullptr;
extern "C" void PlainHandler(int signal_number) { g_plain_heard = signal_number; }
extern "C" void InfoHandler(int signal_number, siginfo_t*, void* context) {
  g_info_heard = signal_number;
  g_context_heard = context;
}

TEST(PassOnTest, CallsThePreviousHandlerOfEitherKind) {
  struct sigaction plain {};
  plain.sa_handler = PlainHandler;
  signals::PassOn(plain, SIGUSR1, nullptr, nullptr);
  EXPECT_EQ(g_plain_heard, SIGUSR1);

  struct sigaction with_info {};
  with_info.sa_flags = SA_SIGINFO;
  with_info.sa_sigaction = InfoHandler;
  // Only its address matters: it must reach the handler unchanged.
  int context = 0;
  signals::PassOn(with_info, SIGUSR2, nullptr, &context);
  EXPECT_EQ(g_info_heard, SIGUSR2);
  EXPECT_EQ(g_context_heard, &context);
}

// Without a previous handler, or with one that ignored it, the signal does
// what it does by default, even while it is blocked.
TEST(PassOnTest, WithoutAPreviousHandlerTheSignalEndsTheProgram) {
  for (const auto handler : {SIG_DFL, SIG_IGN}) {
    // The child blocks SIGTERM and installs a handler that returns, so it dies of the signal only
    // if PassOn undoes both. Otherwise it reaches _exit(0), and KilledBySignal fails.
    EXPECT_EXIT(
        {
          sigset_t blocked;
          sigemptyset(&blocked);
          sigaddset(&blocked, SIGTERM);
          pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
          signal(SIGTERM, PlainHandler);
          struct sigaction previous {};
          previous.sa_handler = handler;
          signals::PassOn(previous, SIGTERM, nullptr, nullptr);
          _exit(0);
        },
        testing::KilledBySignal(SIGTERM), "");
  }
}

}  // namespace
