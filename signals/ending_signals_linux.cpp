/*
 * Builds the signal lists from two fixed groups, faults and signals from outside; EndingSignals
 * joins both and adds SIGPIPE, which belongs to neither. The groups must stay disjoint, or the
 * joined list would name a signal twice.
 */
#include "signals/ending_signals_linux.h"

#include <signal.h>

#include <array>

namespace signals {

namespace {

constexpr std::array<int, 7> kFaults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// SIGSTKFLT, SIGPOLL and SIGPWR are Linux's own.
constexpr std::array<int, 14> kFromOutside = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                              SIGUSR2, SIGALRM, SIGXCPU,   SIGXFSZ, SIGVTALRM,
                                              SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR};

}  // namespace

std::vector<int> FaultSignals() { return {kFaults.begin(), kFaults.end()}; }

std::vector<int> SignalsFromOutside() {
  std::vector<int> signals(kFromOutside.begin(), kFromOutside.end());
  // SIGRTMIN and SIGRTMAX are found at run time in glibc, so this range cannot stand in the
  // constexpr array.
  for (int real_time = SIGRTMIN; real_time <= SIGRTMAX; ++real_time) signals.push_back(real_time);
  return signals;
}

std::vector<int> EndingSignals() {
  std::vector<int> signals = SignalsFromOutside();
  signals.push_back(SIGPIPE);
  signals.insert(signals.end(), kFaults.begin(), kFaults.end());
  return signals;
}

}  // namespace signals
