/*
 * Builds test input from encoded frames: the counts of a whole transmission, or the press that
 * SplitPress makes of them. Transmission converts the frame and its repeat through CountsOf, so
 * both carry the same skew, and joins them with pauses that fill the frame period. No state is
 * kept between calls.
 */
#include "support/received_presses.h"

#include <cmath>

#include "protocol/line_protocol.h"

namespace irlearn::testing {

using remotes::EncodeFrame;
using remotes::EncodeNecRepeat;
using remotes::Frame;
using remotes::Nanos;
using remotes::Protocol;

namespace {

// From the start of one frame to the start of the next while a key is held:
// NEC's 108 ms.
constexpr uint16_t kPeriodCounts = 3375;

uint16_t LengthOf(const std::vector<uint16_t>& frame) {
  uint16_t length = 0;
  for (const uint16_t count : frame) length = static_cast<uint16_t>(length + count);
  return length;
}

}  // namespace

// Even positions are marks, since a frame starts with one, so they grow by `skew` while the spaces
// shrink by it.
std::vector<uint16_t> CountsOf(const std::vector<Nanos>& durations, int skew) {
  std::vector<uint16_t> counts;
  for (size_t i = 0; i < durations.size(); ++i) {
    const double micros = static_cast<double>(durations[i].count()) / 1000;
    const long count =
        std::lround((micros - protocol::kTimeOffsetMicroseconds) / protocol::kMicrosecondsPerCount);
    counts.push_back(static_cast<uint16_t>(count + (i % 2 == 0 ? skew : -skew)));
  }
  return counts;
}

std::vector<uint16_t> Transmission(const Frame& frame, int repeats, int skew) {
  std::vector<uint16_t> counts = {0xFF00 | protocol::kLongestIdle};
  const std::vector<uint16_t> first = CountsOf(EncodeFrame(frame), skew);
  counts.insert(counts.end(), first.begin(), first.end());
  const bool nec = frame.protocol == Protocol::kNec || frame.protocol == Protocol::kNecExtended;
  const std::vector<uint16_t> repeat = nec ? CountsOf(EncodeNecRepeat(), skew) : first;
  for (int i = 0; i < repeats; ++i) {
    // The pause makes up what the preceding frame leaves of the 3375 counts, so a frame of 2125
    // counts is followed by 1250. Taking the skewed length keeps the period the same for any skew.
    counts.push_back(kPeriodCounts - LengthOf(i == 0 ? first : repeat));
    counts.insert(counts.end(), repeat.begin(), repeat.end());
  }
  return counts;
}

Press PressOf(const Frame& frame, int repeats, int skew) {
  return SplitPress(Transmission(frame, repeats, skew));
}

}  // namespace irlearn::testing
