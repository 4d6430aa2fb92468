/*
 * Turns pressed keys into the counts that the microcontroller would report. BuildTransmission lays
 * the frames out on a nominal time line and passes each duration and pause through the receiver,
 * which distorts it. The receiver's random state advances with each jittered count, so the order
 * of calls decides the result.
 */
#include "irsim/transmission.h"

#include <algorithm>
#include <numeric>

Receiver::Receiver(int jitter, int skew, uint32_t seed)
    : jitter_(jitter), skew_(skew), random_(seed) {}

uint16_t Receiver::Measure(Nanos duration, bool mark) {
  int64_t count = protocol::CountOf(duration) + (mark ? skew_ : -skew_);
  if (jitter_ > 0) {
    // mt19937 gives the same numbers everywhere; the standard distributions
    // do not, so the spread is taken by hand.
    const auto span = static_cast<uint32_t>(2 * jitter_ + 1);
    // Jitter 2 gives a remainder of 0 to 4 and so an offset of -2 to 2. The cast comes before the
    // subtraction because an unsigned difference would wrap around below zero.
    count += static_cast<int64_t>(random_() % span) - jitter_;
  }
  return static_cast<uint16_t>(std::clamp<int64_t>(count, 1, protocol::kLongestDuration));
}

namespace {

std::vector<std::vector<Nanos>> FramesOf(Coding coding, std::span<const KeyCode> keys,
                                         int repeats) {
  std::vector<std::vector<Nanos>> frames;
  for (const KeyCode& key : keys) {
    frames.push_back(FrameDurations(coding, key));
    for (int i = 0; i < repeats; ++i) frames.push_back(RepeatFrameDurations(coding, key));
  }
  return frames;
}

}  // namespace

Transmission BuildTransmission(Coding coding, std::span<const KeyCode> keys, int repeats,
                               std::optional<Nanos> idle, Receiver& receiver) {
  Transmission sent;
  sent.counts.push_back(protocol::RestartValue(idle));
  const Nanos period = InfoOf(coding).frame_period;
  Nanos frame_start{0};
  for (const std::vector<Nanos>& frame : FramesOf(coding, keys, repeats)) {
    if (frame_start > Nanos{0}) {
      // Taken from nominal times, not measured counts, so distortion does not shift later frames.
      const Nanos pause = frame_start - sent.length;
      sent.counts.push_back(receiver.Measure(pause, false));
    }
    bool mark = true;
    for (const Nanos duration : frame) {
      sent.counts.push_back(receiver.Measure(duration, mark));
      mark = !mark;
    }
    sent.length = frame_start + std::accumulate(frame.begin(), frame.end(), Nanos{0});
    frame_start += period;
  }
  return sent;
}
