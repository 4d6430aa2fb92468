/*
 * Stores waiting key codes in a ring and translates codes to and from their one- or two-character
 * text.
 */
#include "screen/key_queue.h"

namespace screen {

void KeyQueue::Push(int32_t code) {
  // A full ring keeps one slot free, since head_ == tail_ already means empty.
  if (Size() == kCapacity) head_ = (head_ + 1) % kRing;
  ring_[tail_] = code;
  tail_ = (tail_ + 1) % kRing;
}

std::optional<int32_t> KeyQueue::Pop() {
  if (Empty()) return std::nullopt;
  const int32_t code = ring_[head_];
  head_ = (head_ + 1) % kRing;
  return code;
}

std::string KeyText(int32_t code) {
  if (code >= 0 && code <= 255) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(255), static_cast<char>((code >> 8) & 0xFF)};
}

int32_t KeyCodeOfText(std::string_view text) {
  if (text.size() == 1) return static_cast<uint8_t>(text[0]);
  if (text.size() == 2) return ExtendedKeyCode(static_cast<uint8_t>(text[1]));
  return -1;
}

}  // namespace screen
