/*
 * Puts what was learned of a key into words for the dialogue. KeyReport joins the parts with
 * commas, for example "power: unknown coding, 67 durations, no repeat seen, no position changed
 * between the presses".
 */
#include "irlearn/key_report.h"

#include "irlearn/coding.h"

namespace irlearn {

namespace {

std::string PositionsText(const std::vector<size_t>& positions) {
  std::string text;
  for (const size_t position : positions) {
    text += (text.empty() ? "" : ", ") + std::to_string(position);
  }
  return text;
}

std::string RepeatText(const LearnedKey& key) {
  // Asked first, because a key that took over the others' repeat frame has one in `repeat` without
  // having sent it.
  if (key.repeat_shared) return "no repeat seen, the other keys' repeat frame taken";
  if (!key.repeat_seen) return "no repeat seen";
  // A repeat was seen but has no frame of its own: the key's whole frame came again.
  if (key.repeat.empty()) return "held, it sends the frame again";
  return "repeat frame of " + std::to_string(key.repeat.size()) + " durations";
}

std::string TogglesText(const LearnedKey& key) {
  // A second frame goes before the positions, which are not told when there is one.
  if (!key.toggled_frame.empty()) {
    return "its toggle bit changes the frame to " + std::to_string(key.toggled_frame.size()) +
           " durations";
  }
  if (key.toggles.empty()) return "no position changed between the presses";
  return (key.toggles.size() == 1 ? "position " : "positions ") + PositionsText(key.toggles) +
         " changed between the presses (ignored)";
}

}  // namespace

std::string KeyReport(const LearnedKey& key) {
  const std::string preamble =
      key.after_preamble ? "after the first frame, which other keys send too, " : "";
  return key.name + ": " + preamble + CodingText(key.recognition) + ", " +
         std::to_string(key.frame.size()) + " durations, " + RepeatText(key) + ", " +
         TogglesText(key);
}

std::vector<std::string> ClashesOf(const LearnedRemote& remote, const std::string& name) {
  std::vector<std::string> clashes;
  for (const Clash& clash : remote.clashes) {
    // Either side of the clash will do; clashes between two other keys are left out.
    if (clash.first == name || clash.second == name) clashes.push_back(clash.text);
  }
  return clashes;
}

}  // namespace irlearn
