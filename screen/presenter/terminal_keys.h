#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/utf8.h"

namespace presenter {

// Turns the bytes that a terminal in raw mode sends for key presses into the
// key codes the window gives: UTF-8 characters as code page 437 bytes, and the
// escape sequences of cursor, editing and function keys (xterm, tmux, rxvt and
// Linux console forms, with their Shift, Ctrl and Alt variants) as extended keys.
//
// A lone Escape cannot be told from the start of a sequence by its byte alone:
// while Pending() is true, the reader calls Timeout() once no further byte has
// come for kEscapeTimeoutMs.
class KeyDecoder {
 public:
  static constexpr int kEscapeTimeoutMs = 50;

  // The keys completed by `byte`, oldest first (usually none or one).
  std::vector<int32_t> Feed(uint8_t byte);
  // The keys that the waiting bytes stand for on their own.
  std::vector<int32_t> Timeout();
  bool Pending() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kUtf8 };

  void FeedGround(uint8_t byte, std::vector<int32_t>& keys);
  void FeedEscape(uint8_t byte, std::vector<int32_t>& keys);
  void FeedSequence(uint8_t byte, std::vector<int32_t>& keys);
  void FeedLinuxFunction(uint8_t byte, std::vector<int32_t>& keys);
  void FeedUtf8(uint8_t byte, std::vector<int32_t>& keys);
  // Leaves a broken sequence and reads `byte` afresh.
  void Restart(uint8_t byte, std::vector<int32_t>& keys);

  State state_ = State::kGround;
  // Parameter and intermediate bytes of the CSI or SS3 sequence so far.
  std::string parameters_;
  bool parameters_overflowed_ = false;
  screen::Utf8Decoder utf8_;
};

}  // namespace presenter
