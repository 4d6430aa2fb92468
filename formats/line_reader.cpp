#include "formats/line_reader.h"

#include <charconv>

#include "formats/printable.h"

namespace formats {
namespace {

bool IsSeparator(char c, bool commas) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || (commas && c == ',');
}

}  // namespace

std::vector<Line> SplitLines(std::string_view text, bool commas) {
  std::vector<Line> lines;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view rest = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    rest = rest.substr(0, rest.find('#'));
    Line line{number, {}};
    size_t i = 0;
    while (i < rest.size()) {
      while (i < rest.size() && IsSeparator(rest[i], commas)) ++i;
      const size_t start = i;
      while (i < rest.size() && !IsSeparator(rest[i], commas)) ++i;
      if (i > start) line.words.push_back(rest.substr(start, i - start));
    }
    if (!line.words.empty()) lines.push_back(line);
  }
  return lines;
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
