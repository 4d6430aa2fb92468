#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace irlearn {

// A space at least this long ends a frame: longer than any leader space of
// the common codings (NEC's 4.5 ms) and shorter than the pause between two
// frames of any of them (6 ms, SIRC's shortest).
inline constexpr uint16_t kFrameGapCounts = 188;

// What one press of a key sent: its first frame, and the frame after it
// when the key was held long enough for one. Frames are timer counts,
// marks and spaces alternating from a mark and ending with one.
struct Press {
  std::vector<uint16_t> frame;
  std::vector<uint16_t> repeat;  // empty when only one frame came
  uint16_t gap = 0;              // the space between the two; 0 without a repeat
  // The longest time from the end of one of its frames to the end of the
  // next, or from the start of one to the start of the next, in counts (at
  // most 65535): how long a held key may take to send its next frame. 0 when
  // only one frame came.
  uint16_t longest_repeat_span = 0;
  int frames = 0;  // how many frames the transmission held
};

// Splits one transmission into its frames: a frame of a coding that the
// remotes' recognisers know ends where that coding says, however long the
// spaces within it; any other ends at its first frame gap. Restart values
// before its first mark are skipped; a restart value after it starts the next transmission,
// which is not this press's. A trailing space (the pause after the last
// mark, as some files keep it) is dropped.
Press SplitPress(std::span<const uint16_t> counts);

}  // namespace irlearn
