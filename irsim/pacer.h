#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/byte_stream.h"

// Spreads a run of bytes over time at a fixed byte rate, as a serial line
// does: the first byte may go at once, byte k at k / rate seconds after it.
class Pacer {
 public:
  // A rate of 0 sends without pause.
  explicit Pacer(int64_t bytes_per_second) : rate_(bytes_per_second) {}

  void Start(Nanos now) {
    origin_ = now;
    sent_ = 0;
  }
  // How many of `pending` bytes may be written by `now`.
  size_t Allowed(Nanos now, size_t pending) const;
  void Sent(size_t count) { sent_ += static_cast<int64_t>(count); }
  // When the next byte may be written.
  Nanos NextByteAt() const;

 private:
  int64_t rate_;
  Nanos origin_{0};
  int64_t sent_ = 0;
};
