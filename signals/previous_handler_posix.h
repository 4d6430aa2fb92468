#pragma once

#include <signal.h>

namespace signals {

// For a handler that has done its own part and leaves the rest to what was
// there before it: calls the previous handler (a sanitizer's, which reports
// a fault), or, where there was none or it ignored the signal, does what
// the signal does by default (ends or stops the program). Async-signal-safe.
void PassOn(const struct sigaction& previous, int signal_number, siginfo_t* info, void* context);

// Does what the signal does without a handler: resets it to the default,
// unblocks it on this thread and raises it again. Async-signal-safe.
void ActAsDefault(int signal_number);

}  // namespace signals
