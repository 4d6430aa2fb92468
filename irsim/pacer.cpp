#include "irsim/pacer.h"

#include <algorithm>

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
// Long enough for any run of bytes, short enough that the product below
// cannot overflow.
constexpr int64_t kLongestWait = 3600 * kNanosPerSecond;

}  // namespace

size_t Pacer::Allowed(Nanos now, size_t pending) const {
  if (rate_ == 0) return pending;
  const int64_t elapsed = std::clamp<int64_t>((now - origin_).count(), 0, kLongestWait);
  const int64_t due = elapsed * rate_ / kNanosPerSecond + 1;
  return static_cast<size_t>(std::clamp<int64_t>(due - sent_, 0, static_cast<int64_t>(pending)));
}

Nanos Pacer::NextByteAt() const {
  if (rate_ == 0) return origin_;
  return origin_ + Nanos{(sent_ * kNanosPerSecond + rate_ - 1) / rate_};
}
