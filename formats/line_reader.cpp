#include "formats/line_reader.h"

#include <charconv>

#include "formats/printable.h"

namespace formats {
namespace {

bool IsSeparator(char c, bool commas) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || (commas && c == ',');
}

}  // namespace

const Line* LineReader::Next() {
  while (!rest_.empty()) {
    const size_t end = rest_.find('\n');
    std::string_view text = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    ++line_.number;
    text = text.substr(0, text.find('#'));
    line_.words.clear();
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && IsSeparator(text[i], commas_)) ++i;
      const size_t start = i;
      while (i < text.size() && !IsSeparator(text[i], commas_)) ++i;
      if (i > start) line_.words.push_back(text.substr(start, i - start));
    }
    if (!line_.words.empty()) return &line_;
  }
  return nullptr;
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
