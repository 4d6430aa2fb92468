#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A remote control as the key decoder knows it: a table of tokens (duration
// ranges in timer counts of 32 us) and, for every key, its frame as a
// sequence of token indices. docs/ir_keys_format.md describes the files that
// carry it.
namespace keys {

// The most tokens a frame's packed indices can name (four bits each).
inline constexpr int kMaxTokens = 16;
// The most keys: the demo firmware names each key by one printable byte.
inline constexpr int kMaxKeys = 79;
// The longest frame: its length is one byte.
inline constexpr int kMaxFrameLength = 255;
// The longest repeat gap, about a second: the decoder times it with
// Timer1's 16 bits, which count 16 us at 16 MHz.
inline constexpr uint16_t kLongestRepeatGap = 32767;
// What the decoder takes off every mark and adds to every space before it
// compares: receiver modules lengthen marks at the cost of spaces.
inline constexpr uint8_t kDefaultMarkStretch = 4;

// The durations a token stands for, both ends included, in timer counts.
struct TokenRange {
  uint16_t low = 0;
  uint16_t high = 0;
  bool operator==(const TokenRange&) const = default;
};

// Token indices of one transmission: the leader mark first, then marks and
// spaces alternating, ending with the last mark (no idle gap after it).
using TokenFrame = std::vector<uint8_t>;

struct LearnedKey {
  std::string name;  // as the user named it; KeySymbol() makes the symbol
  TokenFrame frame;
  // A second frame the key sends, e.g. the other state of a toggle bit where
  // that changes the number of durations; empty when there is none.
  TokenFrame alternate;
  // Positions of the frames whose tokens may differ between presses.
  std::vector<uint8_t> ignored;
  // The short frame the remote sends while the key is held; empty when the
  // remote sends the key's own frame again.
  TokenFrame repeat;
  bool operator==(const LearnedKey&) const = default;
};

struct LearnedRemote {
  std::vector<TokenRange> tokens;  // ascending, at most kMaxTokens
  std::vector<LearnedKey> keys;    // the key's index is its place here
  // The longest time from the end of one frame of a held key to the end of
  // the next, 1 to kLongestRepeatGap; no frame within it means the key was
  // released.
  uint16_t repeat_gap = 0;
  uint8_t mark_stretch = kDefaultMarkStretch;
  bool operator==(const LearnedRemote&) const = default;
};

// The ranges of tokens of the given lengths (ascending, distinct, not 0):
// each reaches out to the geometric mean of its length and each
// neighbour's, the shortest down to half its length, the longest up to
// twice its length, so neighbouring ranges meet and never overlap.
std::vector<TokenRange> ReachingRanges(std::span<const uint16_t> lengths);

// The key's name as it appears in symbols: upper case, every character other
// than a letter, digit or underscore made an underscore. KEY_ or IR_KEY_ is
// put in front of it.
std::string KeySymbol(std::string_view name);

// What makes the remote unfit for the files, in one sentence; empty when it
// is fit.
std::string RemoteError(const LearnedRemote& remote);

}  // namespace keys
