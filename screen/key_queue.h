#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace screen {

// Key presses not yet taken by the program: a ring of 16 codes that holds at
// most 15; a key pushed onto a full queue drops the oldest one first.
class KeyQueue {
 public:
  static constexpr int kRing = 16;
  static constexpr int kCapacity = kRing - 1;

  void Push(int32_t code);
  std::optional<int32_t> Pop();
  bool Empty() const { return head_ == tail_; }
  int Size() const { return (tail_ - head_ + kRing) % kRing; }

 private:
  std::array<int32_t, kRing> ring_{};
  int head_ = 0;  // the oldest key
  int tail_ = 0;  // the next free slot
};

// Key codes of the keys without a character are s * 256 + 255, s being the
// PC keyboard BIOS extended code.
constexpr int32_t ExtendedKeyCode(int scan_code) { return scan_code * 256 + 255; }

// The text PollKey returns for a key code: one character for codes 0 to 255,
// otherwise the character 255 followed by the extended code.
std::string KeyText(int32_t code);
// The key code the line editor reads from such a text.
int32_t KeyCodeOfText(std::string_view text);

}  // namespace screen
