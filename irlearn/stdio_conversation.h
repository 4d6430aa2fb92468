#pragma once

#include <cstdio>

#include "irlearn/dialogue.h"

namespace irlearn {

// The dialogue on a terminal, or on any pipe: lines on `out`, answers read
// from `in` a line at a time.
class StdioConversation : public Conversation {
 public:
  StdioConversation(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}
  void Say(std::string_view line) override;
  std::optional<std::string> Ask(std::string_view prompt) override;

 private:
  std::FILE* in_;
  std::FILE* out_;
};

}  // namespace irlearn
