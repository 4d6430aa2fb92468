#include "irlearn/press.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

#include "protocol/line_protocol.h"
#include "remotes/recognisers.h"

namespace irlearn {

namespace {

// The durations of the transmission: from the first one that is not a
// restart value up to the next restart value.
std::span<const uint16_t> TransmissionOf(std::span<const uint16_t> counts) {
  size_t first = 0;
  while (first < counts.size() && protocol::IsRestartValue(counts[first])) ++first;
  size_t end = first;
  while (end < counts.size() && !protocol::IsRestartValue(counts[end])) ++end;
  return counts.subspan(first, end - first);
}

// Marks sit at the even positions of a frame, spaces at the odd ones.
bool IsSpace(size_t position_in_frame) { return position_in_frame % 2 == 1; }

// The end of the frame that starts at `first`: where the longest frame that
// a coding names ends, or else at the first space of a frame gap.
size_t FrameEnd(std::span<const uint16_t> counts, std::span<const double> micros, size_t first) {
  if (const std::optional<remotes::FoundFrame> found = remotes::FindFrame(micros, first)) {
    return found->end;
  }
  size_t end = first;
  while (end < counts.size() && !(IsSpace(end - first) && counts[end] >= kFrameGapCounts)) ++end;
  return end;
}

int64_t LengthOf(std::span<const uint16_t> frame) {
  return std::accumulate(frame.begin(), frame.end(), int64_t{0});
}

// Takes the frame into the press: the first two are kept. `gap` is the
// space before it and `previous` the frame before that, empty for the first.
void AddFrame(Press& press, std::span<const uint16_t> counts, uint16_t gap,
              std::span<const uint16_t> previous) {
  std::vector<uint16_t> frame(counts.begin(), counts.end());
  if (!frame.empty() && IsSpace(frame.size() - 1)) frame.pop_back();
  if (frame.empty()) return;
  if (press.frames > 0) {
    // From the end of one frame to the end of the next, and from the start of
    // one to the start of the next: the later frame may be the shorter one
    // (NEC's repeat frame), while the frames after it keep the period.
    const int64_t span = gap + std::max(LengthOf(frame), LengthOf(previous));
    press.longest_repeat_span = static_cast<uint16_t>(
        std::max<int64_t>(press.longest_repeat_span, std::min<int64_t>(span, UINT16_MAX)));
  }
  ++press.frames;
  if (press.frames == 1) press.frame = std::move(frame);
  if (press.frames == 2) {
    press.repeat = std::move(frame);
    press.gap = gap;
  }
}

}  // namespace

Press SplitPress(std::span<const uint16_t> counts) {
  const std::span<const uint16_t> durations = TransmissionOf(counts);
  std::vector<double> micros;
  micros.reserve(durations.size());
  for (const uint16_t count : durations) micros.push_back(protocol::MicrosecondsOfCount(count));
  Press press;
  uint16_t gap = 0;
  std::span<const uint16_t> previous;
  for (size_t at = 0; at < durations.size();) {
    const size_t end = FrameEnd(durations, micros, at);
    const std::span<const uint16_t> frame = durations.subspan(at, end - at);
    AddFrame(press, frame, gap, previous);
    previous = frame;
    if (end < durations.size()) gap = durations[end];
    at = end + 1;
  }
  return press;
}

}  // namespace irlearn
