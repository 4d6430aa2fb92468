#include "irlearn/learning.h"

#include <algorithm>

#include "irlearn/coding.h"
#include "irlearn/press_comparison.h"
#include "protocol/line_protocol.h"

namespace irlearn {

namespace {

std::vector<uint16_t> AllDurations(std::span<const KeyPresses> keys) {
  std::vector<uint16_t> durations;
  for (const KeyPresses& key : keys) {
    for (const Press& press : key.presses) {
      durations.insert(durations.end(), press.frame.begin(), press.frame.end());
      durations.insert(durations.end(), press.repeat.begin(), press.repeat.end());
    }
  }
  return durations;
}

std::vector<uint8_t> TokenIndices(std::span<const Token> tokens, std::span<const uint16_t> frame) {
  std::vector<uint8_t> indices;
  indices.reserve(frame.size());
  for (const uint16_t duration : frame) indices.push_back(TokenIndexOf(tokens, duration));
  return indices;
}

ReadPress ReadOf(std::span<const Token> tokens, const Press& press) {
  return ReadPress{TokenIndices(tokens, press.frame), RecogniseCounts(press.frame)};
}

// Whether two frames are the same but where either key toggles.
bool SameFrame(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
               const std::vector<size_t>& a_toggles, const std::vector<size_t>& b_toggles) {
  if (a.empty() || a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool ignored = std::ranges::find(a_toggles, i) != a_toggles.end() ||
                         std::ranges::find(b_toggles, i) != b_toggles.end();
    if (!ignored && a[i] != b[i]) return false;
  }
  return true;
}

LearnedKey LearnKey(std::span<const Token> tokens, const KeyPresses& presses) {
  LearnedKey key;
  key.name = presses.name;
  const Press& first = presses.presses.front();
  const ReadPress read = ReadOf(tokens, first);
  key.frame = read.frame;
  key.recognition = read.recognition;
  key.repeat_seen = !first.repeat.empty();
  if (key.repeat_seen) {
    const std::vector<uint8_t> repeat = TokenIndices(tokens, first.repeat);
    if (repeat != key.frame) key.repeat = repeat;
  }
  if (presses.presses.size() < 2) return key;
  const ReadPress second = ReadOf(tokens, presses.presses[1]);
  const PressComparison comparison = ComparePresses(read, second);
  key.disagreement = comparison.disagreement;
  key.toggles = comparison.changed;
  if (comparison.other_length) key.toggled_frame = second.frame;
  // A repeat frame that only differs where the key toggles is the frame again.
  if (!key.repeat.empty() && SameFrame(key.repeat, key.frame, key.toggles, {})) key.repeat.clear();
  return key;
}

Clash ClashOf(const LearnedKey& a, const LearnedKey& b) {
  Clash clash{a.name, b.name, a.name + " and " + b.name + " cannot be told apart: "};
  const std::string coding = CodingText(a.recognition);
  if (IsKnown(a.recognition) && coding == CodingText(b.recognition)) {
    clash.text += "the remote sends the same code for both (" + coding + ")";
  } else {
    clash.text += "their durations fall into the same tokens (a smaller --tolerance may part them)";
  }
  return clash;
}

std::vector<Clash> FindClashes(const std::vector<LearnedKey>& keys) {
  std::vector<Clash> clashes;
  for (size_t i = 0; i < keys.size(); ++i) {
    for (size_t j = i + 1; j < keys.size(); ++j) {
      if (SameFrame(keys[i].frame, keys[j].frame, keys[i].toggles, keys[j].toggles)) {
        clashes.push_back(ClashOf(keys[i], keys[j]));
      }
    }
  }
  return clashes;
}

uint16_t RepeatGap(std::span<const KeyPresses> keys) {
  uint16_t longest = 0;
  for (const KeyPresses& key : keys) {
    for (const Press& press : key.presses) longest = std::max(longest, press.longest_gap);
  }
  if (longest == 0) return static_cast<uint16_t>(kIdleThresholdCounts);
  return static_cast<uint16_t>(std::min<int>(longest + longest / 4, kLongestDuration));
}

}  // namespace

LearnedRemote Learn(std::span<const KeyPresses> keys, int32_t tolerance) {
  LearnedRemote remote;
  remote.tolerance = tolerance;
  remote.tokens = ClusterTokens(AllDurations(keys), tolerance);
  for (const KeyPresses& presses : keys) {
    if (presses.presses.empty() || presses.presses.front().frame.empty()) continue;
    remote.keys.push_back(LearnKey(remote.tokens, presses));
  }
  remote.clashes = FindClashes(remote.keys);
  remote.repeat_gap = RepeatGap(keys);
  return remote;
}

}  // namespace irlearn
