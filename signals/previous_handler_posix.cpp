#include "signals/previous_handler_posix.h"

#include <pthread.h>

namespace signals {

void PassOn(const struct sigaction& previous, int signal_number, siginfo_t* info, void* context) {
  // The flag tells which of the two handler members is the valid one; they may share storage.
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) {
      previous.sa_sigaction(signal_number, info, context);
      return;
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal_number);
    return;
  }
  ActAsDefault(signal_number);
}

void ActAsDefault(int signal_number) {
  // The default must be in place before the unblocking, which delivers a signal already pending.
  // While blocked, the raised signal would only stay pending.
  signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
}

}  // namespace signals
