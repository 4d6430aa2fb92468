#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace irlearn {

// One token of the learned remote: the rounded mean of the durations that
// the clustering gathered into it, and the shortest and longest of them.
struct Token {
  uint16_t length = 0;
  uint16_t low = 0;
  uint16_t high = 0;
  bool operator==(const Token&) const = default;
};

// The token table of all the given durations, by irdump's clustering with
// `tolerance` (1 or more): ascending, and every duration lies within the
// range of exactly one token. At most kMaxClusteredDurations durations.
std::vector<Token> ClusterTokens(std::span<const uint16_t> durations, int32_t tolerance);

inline constexpr size_t kMaxClusteredDurations = 10000;

// The index of the token whose range holds `duration`; the nearest token by
// its range when none does (a duration that was not clustered).
uint8_t TokenIndexOf(std::span<const Token> tokens, uint16_t duration);

}  // namespace irlearn
