#include "irlearn/stdio_conversation.h"

#include <string>

namespace irlearn {

void StdioConversation::Say(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

std::optional<std::string> StdioConversation::Ask(std::string_view prompt) {
  std::fwrite(prompt.data(), 1, prompt.size(), out_);
  std::fflush(out_);
  std::string line;
  for (int c = std::fgetc(in_); c != '\n'; c = std::fgetc(in_)) {
    if (c == EOF) {
      // The prompt's line ends here, so that what follows starts on a line of its own.
      std::fputc('\n', out_);
      std::fflush(out_);
      if (line.empty()) return std::nullopt;
      break;
    }
    line += static_cast<char>(c);
  }
  // A line from Windows or a serial terminal ends in CR LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace irlearn
