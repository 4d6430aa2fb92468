/*
 * Looks up a board target by its exact name and lists the known names for messages.
 */
#include "protocol/board_target.h"

namespace protocol {

std::optional<BoardTarget> FindBoardTarget(std::string_view name) {
  for (const BoardTarget& target : kBoardTargets) {
    if (target.name == name) return target;
  }
  return std::nullopt;
}

std::string BoardTargetNames() {
  std::string names;
  for (size_t i = 0; i < kBoardTargets.size(); ++i) {
    // With two names the first separator is also the last, giving "a or b".
    if (i > 0) names += i + 1 == kBoardTargets.size() ? " or " : ", ";
    names += kBoardTargets[i].name;
  }
  return names;
}

}  // namespace protocol
