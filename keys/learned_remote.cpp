/*
 * Checks learned remotes and derives token ranges and key symbols. RemoteError goes from the token
 * table to the keys and then to the repeat gap, and returns the first fault it meets as a
 * sentence. ReachingRanges divides the timer counts between neighbouring token lengths, with
 * CeilSqrt finding each boundary in whole numbers.
 */
#include "keys/learned_remote.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace keys {
namespace {

// The smallest d with d * d >= product.
uint32_t CeilSqrt(uint64_t product) {
  uint64_t low = 0;
  // 65536 squared exceeds any product of two 16-bit lengths, so the answer lies between low and
  // high from the start. For 954, 30 * 30 = 900 is too small and 31 * 31 = 961 is enough, so the
  // result is 31.
  uint64_t high = 65536;
  while (low < high) {
    const uint64_t middle = (low + high) / 2;
    if (middle * middle >= product) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return static_cast<uint32_t>(low);
}

std::string FrameError(const TokenFrame& frame, size_t token_count, std::string_view what) {
  if (frame.size() > kMaxFrameLength) {
    return std::string(what) + " is longer than 255 durations";
  }
  // Marks hold the even positions, counted from 0, so a frame that ends with a mark has an odd
  // length. An empty frame passes because the alternate and repeat frames are optional.
  if (frame.size() % 2 == 0 && !frame.empty()) {
    return std::string(what) + " does not end with a mark";
  }
  for (uint8_t token : frame) {
    if (token >= token_count) {
      return std::string(what) + " names token " + std::to_string(token) + " of " +
             std::to_string(token_count);
    }
  }
  return {};
}

std::string KeyError(const LearnedKey& key, size_t token_count) {
  const std::string key_name = "key " + key.name;
  if (KeySymbol(key.name).empty()) {
    return "a key has no name";
  }
  if (key.frame.empty()) {
    return key_name + " has no frame";
  }
  for (const auto& [frame, what] :
       {std::pair{&key.frame, "frame"}, std::pair{&key.alternate, "alternate frame"},
        std::pair{&key.repeat, "repeat frame"}}) {
    if (std::string error = FrameError(*frame, token_count, what); !error.empty()) {
      return key_name + ": its " + error;
    }
  }
  // Ignored positions apply to both frames, so one is valid if the longer frame reaches it; the
  // repeat frame does not count.
  const size_t longest = std::max(key.frame.size(), key.alternate.size());
  for (uint8_t position : key.ignored) {
    if (position >= longest) {
      return key_name + ": ignored position " + std::to_string(position) + " is past its frames";
    }
  }
  return {};
}

std::string TokensError(const std::vector<TokenRange>& tokens) {
  if (tokens.empty() || tokens.size() > kMaxTokens) {
    return "the remote has " + std::to_string(tokens.size()) + " tokens, not 1 to 16";
  }
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].low > tokens[k].high) {
      return "token " + std::to_string(k) + " ends below its start";
    }
    // Both ends belong to a range, so even a shared end would put one count in two tokens.
    if (k > 0 && tokens[k].low <= tokens[k - 1].high) {
      return "token " + std::to_string(k) + " does not start above token " + std::to_string(k - 1);
    }
  }
  return {};
}

}  // namespace

std::vector<TokenRange> ReachingRanges(std::span<const uint16_t> lengths) {
  std::vector<TokenRange> ranges;
  for (size_t k = 0; k < lengths.size(); ++k) {
    const uint16_t length = lengths[k];
    if (length == 0 || (k > 0 && length <= lengths[k - 1])) {
      throw std::invalid_argument("token lengths must rise from 1");
    }
    TokenRange range;
    range.low = k == 0 ? std::max(1, length / 2)
                       : static_cast<uint16_t>(CeilSqrt(uint64_t{lengths[k - 1]} * length));
    range.high = static_cast<uint16_t>(std::min(65535, 2 * length));
    // The previous range was first given twice its length; now that its neighbour is known, it
    // ends just below the new low. Lengths 18 and 53 give a low of 31, so the first range ends at
    // 30 instead of 36.
    if (k > 0) {
      ranges.back().high = static_cast<uint16_t>(range.low - 1);
    }
    ranges.push_back(range);
  }
  return ranges;
}

std::string KeySymbol(std::string_view name) {
  std::string symbol;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // isalnum needs a non-negative value, and the limit of 128 keeps a locale's own letters out of
    // the symbols.
    symbol += std::isalnum(byte) && byte < 128 ? static_cast<char>(std::toupper(byte)) : '_';
  }
  return symbol;
}

std::string RemoteError(const LearnedRemote& remote) {
  if (std::string error = TokensError(remote.tokens); !error.empty()) {
    return error;
  }
  if (remote.keys.empty() || remote.keys.size() > kMaxKeys) {
    return "the remote has " + std::to_string(remote.keys.size()) + " keys, not 1 to 79";
  }
  std::set<std::string> symbols;
  for (const LearnedKey& key : remote.keys) {
    if (std::string error = KeyError(key, remote.tokens.size()); !error.empty()) {
      return error;
    }
    // Different names can share a symbol: "vol+" and "vol-" both become VOL_.
    if (!symbols.insert(KeySymbol(key.name)).second) {
      return "two keys have the symbol KEY_" + KeySymbol(key.name);
    }
  }
  if (remote.repeat_gap == 0 || remote.repeat_gap > kLongestRepeatGap) {
    return "the repeat gap is " + std::to_string(remote.repeat_gap) + " counts, not 1 to 32767";
  }
  return {};
}

}  // namespace keys
