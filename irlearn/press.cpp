#include "irlearn/press.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "protocol/line_protocol.h"

namespace irlearn {

namespace {

// The durations of the transmission: from the first one that is not a
// restart value up to the next restart value.
std::span<const uint16_t> TransmissionOf(std::span<const uint16_t> counts) {
  size_t first = 0;
  while (first < counts.size() && IsRestartValue(counts[first])) ++first;
  size_t end = first;
  while (end < counts.size() && !IsRestartValue(counts[end])) ++end;
  return counts.subspan(first, end - first);
}

// Marks sit at the even positions of a frame, spaces at the odd ones.
bool IsSpace(size_t position_in_frame) { return position_in_frame % 2 == 1; }

// Takes the finished frame into the press: the first two are kept. `gap`
// is the space before it, 0 for the first frame.
void AddFrame(Press& press, std::vector<uint16_t>& frame, uint16_t gap) {
  if (!frame.empty() && IsSpace(frame.size() - 1)) frame.pop_back();
  if (frame.empty()) return;
  if (press.frames > 0) {
    const int64_t span = std::accumulate(frame.begin(), frame.end(), int64_t{gap});
    press.longest_repeat_span = static_cast<uint16_t>(
        std::max<int64_t>(press.longest_repeat_span, std::min<int64_t>(span, UINT16_MAX)));
  }
  ++press.frames;
  if (press.frames == 1) press.frame = std::move(frame);
  if (press.frames == 2) press.repeat = std::move(frame);
  frame.clear();
}

}  // namespace

Press SplitPress(std::span<const uint16_t> counts) {
  Press press;
  std::vector<uint16_t> frame;
  uint16_t gap = 0;
  for (const uint16_t count : TransmissionOf(counts)) {
    if (IsSpace(frame.size()) && count >= kFrameGapCounts) {
      AddFrame(press, frame, gap);
      gap = count;
      continue;
    }
    frame.push_back(count);
  }
  AddFrame(press, frame, gap);
  return press;
}

}  // namespace irlearn
