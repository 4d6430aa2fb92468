#pragma once

#include <string>
#include <vector>

#include "irlearn/learning.h"

namespace irlearn {

// What was learned of the key, in one line: its coding and fields, the
// number of durations, its repeat frame and the positions that changed
// between the presses.
std::string KeyReport(const LearnedKey& key);

// The texts of the remote's clashes that `name` is one of.
std::vector<std::string> ClashesOf(const LearnedRemote& remote, const std::string& name);

}  // namespace irlearn
