#pragma once

// What the readers of the capture formats share: the words of each line and
// the error that names the file and the line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct Line {
  int number;
  std::vector<std::string_view> words;
};

// The words of every line that has any, one line at a time, split at blanks
// (and at commas when `commas`), comments (from # on) left out. Only the
// line at hand is held, so that a large file takes no memory beyond its text.
class LineReader {
 public:
  LineReader(std::string_view text, bool commas) : rest_(text), commas_(commas) {}

  // The next line with words, or null after the last; it stays valid until
  // the next call.
  const Line* Next();

 private:
  std::string_view rest_;
  bool commas_;
  Line line_{0, {}};
};

std::optional<uint64_t> Unsigned(std::string_view word);

// A word of the file as a message shows it: escaped, and cut short when long.
std::string Quoted(std::string_view word);

// Keeps the first error: "file:line: what" or "file: what".
class Failure {
 public:
  explicit Failure(std::string_view file_name);
  void At(int line, const std::string& message);
  void Whole(const std::string& message);
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  std::string file_name_;
  std::string error_;
};

}  // namespace formats
