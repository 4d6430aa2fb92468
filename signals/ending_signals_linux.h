#pragma once

#include <vector>

namespace signals {

// The signals that a program's own fault raises on the thread at fault
// (abort() among them): a handler that tidies up before the end must take
// them on that thread.
std::vector<int> FaultSignals();

// The signals that come from outside the program (a key on the terminal,
// kill, a timer, a limit) and end it when it does not handle them; the
// real-time signals included. SIGPIPE is not one: a program that writes to
// a closed pipe meets it by its own doing.
std::vector<int> SignalsFromOutside();

// Every signal whose default action ends the program but SIGKILL, which
// cannot be caught: the ones from outside, SIGPIPE and the faults.
std::vector<int> EndingSignals();

}  // namespace signals
