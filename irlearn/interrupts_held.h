#pragma once

namespace irlearn {

// While an object of this class lives, Ctrl+C and the other requests that
// end the program wait, and take effect once it is gone: the remote's files
// are written all or none, so that IR_Keys.inc and ir_keys.h never hold
// different remotes.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  struct Saved;
  Saved* saved_;
};

}  // namespace irlearn
