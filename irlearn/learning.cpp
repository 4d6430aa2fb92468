/*
 * Learns a remote from received presses: all durations are clustered into one token table, and
 * each frame becomes a list of token indices that can be compared position by position. Learn runs
 * the steps in a fixed order, since each one changes the frames that the next one reads: tokens,
 * keys, preambles, shared repeat frames, clashes. LearnTellingApart repeats the whole of it with
 * smaller tolerances while keys still fail. Shifting for the mark stretch has to be the same when
 * the table is made and when frames are looked up in it.
 */
#include "irlearn/learning.h"

#include <algorithm>

#include "irlearn/coding.h"
#include "irlearn/press_comparison.h"
#include "protocol/line_protocol.h"

namespace irlearn {

namespace {

// A frame's durations as the decoder compares them: marks `stretch` counts
// shorter, spaces as much longer.
std::vector<uint16_t> Unstretched(std::span<const uint16_t> frame, uint8_t stretch) {
  std::vector<uint16_t> durations(frame.begin(), frame.end());
  for (size_t i = 0; i < durations.size(); ++i) {
    // Even positions are marks. With a stretch of 4, a mark of 18 becomes 14 and a space of 18
    // becomes 22; a mark of 3 would become -1 and is held at 1.
    const int shift = i % 2 == 0 ? -stretch : stretch;
    durations[i] = static_cast<uint16_t>(std::clamp(durations[i] + shift, 1, 0xFFFF));
  }
  return durations;
}

std::vector<uint16_t> AllDurations(std::span<const KeyPresses> keys, uint8_t stretch) {
  std::vector<uint16_t> durations;
  for (const KeyPresses& key : keys) {
    for (const Press& press : key.presses) {
      // Each frame is shifted by itself, because its positions count from its own first mark. A
      // press without a repeat adds nothing here.
      for (const std::vector<uint16_t>* frame : {&press.frame, &press.repeat}) {
        const std::vector<uint16_t> unstretched = Unstretched(*frame, stretch);
        durations.insert(durations.end(), unstretched.begin(), unstretched.end());
      }
    }
  }
  return durations;
}

// Holds a view of the token table, not a copy, so the table must stay alive and unchanged while
// the reader is in use.
class Reader {
 public:
  Reader(std::span<const Token> tokens, uint8_t stretch) : tokens_(tokens), stretch_(stretch) {}

  std::vector<uint8_t> Indices(std::span<const uint16_t> frame) const {
    std::vector<uint8_t> indices;
    indices.reserve(frame.size());
    for (const uint16_t duration : Unstretched(frame, stretch_)) {
      indices.push_back(TokenIndexOf(tokens_, duration));
    }
    return indices;
  }

  ReadPress Read(const Press& press) const {
    // The tokens come from the shifted durations, the recognition from the counts as they were
    // received.
    return ReadPress{Indices(press.frame), RecogniseCounts(press.frame)};
  }

 private:
  std::span<const Token> tokens_;
  uint8_t stretch_;
};

// Whether two frames are the same but where either key toggles.
bool SameFrame(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
               const std::vector<size_t>& a_toggles, const std::vector<size_t>& b_toggles) {
  // An empty frame matches nothing, not even another empty one. Without this, two keys that both
  // lack a toggled frame would clash.
  if (a.empty() || a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const bool ignored = std::ranges::find(a_toggles, i) != a_toggles.end() ||
                         std::ranges::find(b_toggles, i) != b_toggles.end();
    if (!ignored && a[i] != b[i]) return false;
  }
  return true;
}

LearnedKey LearnKey(const Reader& reader, const KeyPresses& presses) {
  LearnedKey key;
  key.name = presses.name;
  const Press& first = presses.presses.front();
  const ReadPress read = reader.Read(first);
  key.frame = read.frame;
  key.recognition = read.recognition;
  // Kept apart from `repeat`, which stays empty both when no repeat came and when the repeat was
  // the frame again. ShareRepeatFrames must fill in only the first case.
  key.repeat_seen = !first.repeat.empty();
  if (key.repeat_seen) {
    const std::vector<uint8_t> repeat = reader.Indices(first.repeat);
    if (repeat != key.frame) key.repeat = repeat;
  }
  // With one press there is nothing to compare, so toggles, toggled frame and disagreement stay
  // empty. Of several presses the first two count.
  if (presses.presses.size() < 2) return key;
  const ReadPress second = reader.Read(presses.presses[1]);
  const PressComparison comparison = ComparePresses(read, second);
  key.disagreement = comparison.disagreement;
  key.toggles = comparison.changed;
  if (comparison.other_length) key.toggled_frame = second.frame;
  // A repeat frame that only differs where the key toggles is the frame again.
  if (!key.repeat.empty() && SameFrame(key.repeat, key.frame, key.toggles, {})) key.repeat.clear();
  return key;
}

Clash ClashOf(const LearnedKey& a, const LearnedKey& b) {
  Clash clash{a.name, b.name, false, a.name + " and " + b.name + " cannot be told apart: "};
  const std::string coding = CodingText(a.recognition);
  // Codings that are not recognised give no code to compare, so such a clash is put down to the
  // tokens.
  clash.same_code = IsKnown(a.recognition) && coding == CodingText(b.recognition);
  if (clash.same_code) {
    clash.text += "the remote sends the same code for both (" + coding + ")";
  } else {
    clash.text += "their durations fall into the same tokens (a smaller --tolerance may part them)";
  }
  return clash;
}

// Whether a frame of one key, its toggled frame too, is also the other's.
bool SendSameFrame(const LearnedKey& a, const LearnedKey& b) {
  // All four pairings are tried, as one key's toggled frame may equal the other's plain one.
  // SameFrame turns down the empty ones.
  for (const std::vector<uint8_t>* a_frame : {&a.frame, &a.toggled_frame}) {
    for (const std::vector<uint8_t>* b_frame : {&b.frame, &b.toggled_frame}) {
      if (SameFrame(*a_frame, *b_frame, a.toggles, b.toggles)) return true;
    }
  }
  return false;
}

std::vector<Clash> FindClashes(const std::vector<LearnedKey>& keys) {
  std::vector<Clash> clashes;
  for (size_t i = 0; i < keys.size(); ++i) {
    for (size_t j = i + 1; j < keys.size(); ++j) {
      if (SendSameFrame(keys[i], keys[j])) clashes.push_back(ClashOf(keys[i], keys[j]));
    }
  }
  return clashes;
}

// Whether the key's first frame is one that another key sends first too,
// while the frames after them differ: a preamble, not the key's code.
bool BeginsWithPreamble(const LearnedKey& key, const std::vector<LearnedKey>& keys) {
  if (key.repeat.empty()) return false;
  for (const LearnedKey& other : keys) {
    if (&other != &key && !other.repeat.empty() && other.repeat != key.repeat &&
        SameFrame(key.frame, other.frame, key.toggles, other.toggles)) {
      return true;
    }
  }
  return false;
}

// Keys that begin with a preamble are learned by the frame after it.
void SkipPreambles(std::span<const KeyPresses> presses, std::vector<LearnedKey>& keys) {
  std::vector<bool> preamble;
  // All keys are judged before one is changed. Take keys A and B that send the frames P, a and P,
  // b: once A had moved on to a, with no repeat left, B would find no other key that begins with P
  // and would keep the preamble as its code.
  for (const LearnedKey& key : keys) preamble.push_back(BeginsWithPreamble(key, keys));
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!preamble[i]) continue;
    LearnedKey& key = keys[i];
    // Looked up by name, since Learn leaves out keys without a frame and the positions in the two
    // lists may differ. The name was copied from `presses`, so the search finds an entry.
    const auto press = std::ranges::find(presses, key.name, &KeyPresses::name);
    key.frame = std::move(key.repeat);
    key.repeat.clear();
    // These positions and the toggled frame belong to the preamble and mean nothing for the frame
    // that replaces it.
    key.toggles.clear();
    key.toggled_frame.clear();
    key.recognition = RecogniseCounts(press->presses.front().repeat);
    key.after_preamble = true;
  }
}

// Remotes send one repeat frame for all keys of a coding; a key that was
// only tapped gets it from the others, when they all send the same.
void ShareRepeatFrames(std::vector<LearnedKey>& keys) {
  for (LearnedKey& key : keys) {
    if (key.repeat_seen) continue;
    const std::vector<uint8_t>* shared = nullptr;
    bool one = true;
    for (const LearnedKey& other : keys) {
      // Repeats handed out earlier in this loop are passed over, so only received ones decide. The
      // key itself drops out too, because its repeat is empty.
      if (other.repeat.empty() || other.repeat_shared ||
          other.recognition.protocol != key.recognition.protocol) {
        continue;
      }
      // Once two repeats differ, `one` stays false and the key gets none: with R, S, R the last R
      // does not restore it.
      if (shared != nullptr && *shared != other.repeat) one = false;
      shared = &other.repeat;
    }
    if (shared == nullptr || !one) continue;
    key.repeat = *shared;
    key.repeat_shared = true;
  }
}

uint16_t RepeatGap(std::span<const KeyPresses> keys) {
  uint16_t longest = 0;
  for (const KeyPresses& key : keys) {
    for (const Press& press : key.presses) {
      longest = std::max(longest, press.longest_repeat_span);
    }
  }
  if (longest == 0) return static_cast<uint16_t>(protocol::kIdleThresholdCounts);
  // A longest span of 3400 counts gives 3400 + 850 = 4250. The sum is formed as an int and capped
  // before it is narrowed, so it cannot wrap round.
  return static_cast<uint16_t>(std::min<int>(longest + longest / 4, protocol::kLongestDuration));
}

// How many keys the remote's tokens fail: pairs they cannot tell apart
// although the codes differ, and keys whose presses disagree.
size_t Failures(const LearnedRemote& remote) {
  size_t failures = 0;
  // Keys that send the same code clash at every tolerance; counting them would make the search go
  // on for nothing.
  for (const Clash& clash : remote.clashes) failures += clash.same_code ? 0 : 1;
  for (const LearnedKey& key : remote.keys) failures += key.disagreement.empty() ? 0 : 1;
  return failures;
}

}  // namespace

LearnedRemote LearnTellingApart(std::span<const KeyPresses> keys,
                                std::optional<int32_t> tolerance) {
  if (tolerance) return Learn(keys, *tolerance);
  LearnedRemote best = Learn(keys, kDefaultTolerance);
  // Only strictly fewer failures replace the best, so the larger tolerance wins a tie. With 2
  // failures at 6, 2 at 5 and none at 4, the result is that of 4, and 3 is not tried.
  for (int32_t smaller = kDefaultTolerance - 1; smaller >= 1 && Failures(best) > 0; --smaller) {
    LearnedRemote remote = Learn(keys, smaller);
    if (remote.tokens.size() <= keys::kMaxTokens && Failures(remote) < Failures(best)) {
      best = std::move(remote);
    }
  }
  return best;
}

LearnedRemote Learn(std::span<const KeyPresses> keys, int32_t tolerance, uint8_t mark_stretch) {
  LearnedRemote remote;
  remote.tolerance = tolerance;
  remote.mark_stretch = mark_stretch;
  remote.tokens = ClusterTokens(AllDurations(keys, mark_stretch), tolerance);
  const Reader reader(remote.tokens, mark_stretch);
  for (const KeyPresses& presses : keys) {
    // LearnKey reads the front press without a check and relies on this line.
    if (presses.presses.empty() || presses.presses.front().frame.empty()) continue;
    remote.keys.push_back(LearnKey(reader, presses));
  }
  // Preambles go first. Otherwise ShareRepeatFrames could hand out a key's own code as a repeat
  // frame, and FindClashes would report keys that share no more than the preamble.
  SkipPreambles(keys, remote.keys);
  ShareRepeatFrames(remote.keys);
  remote.clashes = FindClashes(remote.keys);
  remote.repeat_gap = RepeatGap(keys);
  return remote;
}

}  // namespace irlearn
