#include <signal.h>

#include <initializer_list>

#include "irlearn/interrupts_held.h"

namespace irlearn {

struct InterruptsHeld::Saved {
  sigset_t mask;
};

InterruptsHeld::InterruptsHeld() : saved_(new Saved) {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &saved_->mask);
}

// What came meanwhile is delivered as the old mask returns.
InterruptsHeld::~InterruptsHeld() {
  sigprocmask(SIG_SETMASK, &saved_->mask, nullptr);
  delete saved_;
}

}  // namespace irlearn
