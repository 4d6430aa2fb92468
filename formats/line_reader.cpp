/*
 * Cuts a text into lines of words and keeps the first error met on the way. Next takes lines off
 * the front of the remaining text until one holds a word, refilling the single Line that it hands
 * out. The words are views into the caller's text, which must outlive them.
 */
#include "formats/line_reader.h"

#include <charconv>

#include "formats/printable.h"

namespace formats {

const Line* LineReader::Next() {
  while (!rest_.empty()) {
    const std::string_view text = NextLine(rest_);
    // Blank and comment-only lines count too, so that errors name the line an editor shows.
    ++line_.number;
    line_.text = text;
    line_.words.clear();
    size_t i = 0;
    while (line_.words.size() < most_words_) {
      const std::string_view word = NextWord(text, i, commas_);
      if (word.empty()) break;
      line_.words.push_back(word);
    }
    if (!line_.words.empty()) return &line_;
  }
  return nullptr;
}

std::optional<uint64_t> Unsigned(std::string_view word) {
  // Up to 19 digits no number overflows: the usual short words are read
  // digit by digit.
  constexpr size_t kSafeDigits = 19;
  if (!word.empty() && word.size() <= kSafeDigits) {
    uint64_t value = 0;
    for (const char c : word) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
  }
  // Twenty digits may or may not fit: 18446744073709551615 is read, 18446744073709551616 refused.
  uint64_t value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (word.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view word) {
  constexpr size_t kLongest = 40;
  if (word.size() > kLongest) return "'" + Printable(word.substr(0, kLongest)) + "...'";
  return "'" + Printable(word) + "'";
}

Failure::Failure(std::string_view file_name) : file_name_(Printable(file_name)) {}

void Failure::At(int line, const std::string& message) {
  if (error_.empty()) error_ = file_name_ + ":" + std::to_string(line) + ": " + message;
}

void Failure::Whole(const std::string& message) {
  if (error_.empty()) error_ = file_name_ + ": " + message;
}

}  // namespace formats
