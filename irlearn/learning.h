#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "irlearn/press.h"
#include "irlearn/tokens.h"
#include "keys/learned_remote.h"
#include "remotes/recognisers.h"

namespace irlearn {

// The tolerance that keeps the tokens of the common codings apart: a
// token's window spans 12 counts (384 us), enough for a nominal length
// whose marks a receiver stretches and whose spaces it shortens by 4
// counts each, and short of the 14 counts between RC6's one and two units.
inline constexpr int32_t kDefaultTolerance = 6;

// What was received of one key: one press (from a file) or two.
struct KeyPresses {
  std::string name;
  std::vector<Press> presses;
};

// One key of the learned remote, its frames as indices of the remote's
// tokens.
struct LearnedKey {
  std::string name;
  std::vector<uint8_t> frame;
  // The second press's frame when its toggle bit gave it another length;
  // empty otherwise.
  std::vector<uint8_t> toggled_frame;
  // The positions of `frame` that changed between the presses (the toggle
  // bit); matching ignores them.
  std::vector<size_t> toggles;
  // The frame that follows while the key is held, when it is not the frame
  // again; empty when the key sends its frame again or no repeat was seen.
  std::vector<uint8_t> repeat;
  bool repeat_seen = false;
  // No repeat was seen of this key, and `repeat` is the one repeat frame
  // that the other keys of its coding send (NEC's, for a key only tapped).
  bool repeat_shared = false;
  // Every press begins with a frame that other keys send as well (a
  // preamble, as Pioneer and Blaupunkt remotes send it); `frame` is the
  // frame after it, which tells the key.
  bool after_preamble = false;
  remotes::Recognition recognition;  // of the first press's frame
  // Why the key's presses disagree; empty when they agree.
  std::string disagreement;
};

// Two keys whose frames cannot be told apart.
struct Clash {
  std::string first;
  std::string second;
  bool same_code = false;  // the remote sends the same code for both
  std::string text;        // which keys, and why, for a person
};

// The learned remote: one token table for all keys.
struct LearnedRemote {
  int32_t tolerance = 0;
  uint8_t mark_stretch = 0;
  std::vector<Token> tokens;
  std::vector<LearnedKey> keys;
  // The longest time, in counts, from the end of a held key's frame to the
  // end of its next frame: the longest of any press, a quarter more for
  // safety, or the idle threshold when no key sent more than one frame.
  uint16_t repeat_gap = 0;
  std::vector<Clash> clashes;
};

// Learns the keys: clusters the durations of every frame of every press
// into one token table with `tolerance` (1 or more), gives each key its
// frames as token indices, compares each key's two presses and finds the
// keys that cannot be told apart. Keys that sent no frame are left out.
// The tokens are those of the durations as the decoder compares them, its
// marks `mark_stretch` counts shorter and its spaces as much longer.
LearnedRemote Learn(std::span<const KeyPresses> keys, int32_t tolerance,
                    uint8_t mark_stretch = keys::kDefaultMarkStretch);

// Learns with `tolerance` when one is given. Without, with the largest from
// kDefaultTolerance down to 1 that leaves the fewest keys that its tokens
// cannot tell apart or whose presses fall into other tokens, within the
// key files' tokens: codings whose lengths lie closer than the common ones'
// (Nokia's four spaces 169 us apart) get a smaller one.
LearnedRemote LearnTellingApart(std::span<const KeyPresses> keys, std::optional<int32_t> tolerance);

}  // namespace irlearn
