#include "formats/line_reader.h"

#include <charconv>

#include "formats/printable.h"

namespace formats {
namespace {

bool IsSeparator(char c, bool commas) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || (commas && c == ',');
}

// The next word of the line from text[i] on, i then past it; empty at the end.
std::string_view NextWord(std::string_view text, size_t& i, bool commas) {
  while (i < text.size() && IsSeparator(text[i], commas)) ++i;
  const size_t start = i;
  while (i < text.size() && !IsSeparator(text[i], commas)) ++i;
  return text.substr(start, i - start);
}

// The next line of the text, its comment left out.
std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  return line.substr(0, line.find('#'));
}

}  // namespace

const Line* LineReader::Next() {
  while (!rest_.empty()) {
    const std::string_view text = NextLine(rest_);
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

void ForEachWord(std::string_view text, bool commas,
                 const std::function<bool(std::string_view word, int line)>& word) {
  int number = 0;
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    ++number;
    size_t i = 0;
    for (std::string_view w = NextWord(line, i, commas); !w.empty();
         w = NextWord(line, i, commas)) {
      if (!word(w, number)) return;
    }
  }
}

std::optional<uint64_t> Unsigned(std::string_view word) {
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
