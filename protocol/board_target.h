#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/board_targets.h"

namespace protocol {

std::optional<BoardTarget> FindBoardTarget(std::string_view name);

// The names of every target for a message: "a, b or c".
std::string BoardTargetNames();

}  // namespace protocol
