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
  std::string_view text;  // the whole line, its comment left out
};

// The words of every line that has any, one line at a time, split at blanks
// (and at commas when `commas`), comments (from # on) left out. Only the
// line at hand is held, so that a large file takes no memory beyond its text.
// A line of a million words would take 16 bytes a word: where only the
// first words count, `most_words` keeps no more of them.
class LineReader {
 public:
  LineReader(std::string_view text, bool commas, size_t most_words = SIZE_MAX)
      : rest_(text), commas_(commas), most_words_(most_words) {}

  // The next line with words, or null after the last; it stays valid until
  // the next call.
  const Line* Next();

 private:
  std::string_view rest_;
  bool commas_;
  size_t most_words_;
  Line line_{0, {}, {}};
};

// Blanks part words, and commas where `commas`.
inline bool IsSeparator(char c, bool commas) {
  switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\f':
    case '\v':
      return true;
    case ',':
      return commas;
    default:
      return false;
  }
}

// The next word of the line from text[i] on, i then past it; empty at the end.
inline std::string_view NextWord(std::string_view text, size_t& i, bool commas) {
  while (i < text.size() && IsSeparator(text[i], commas)) ++i;
  const size_t start = i;
  while (i < text.size() && !IsSeparator(text[i], commas)) ++i;
  return text.substr(start, i - start);
}

// The next line of the text, taken off it, its comment left out.
inline std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  return line.substr(0, line.find('#'));
}

// Calls `word(word, line)` with each word of the text and its line number,
// split as LineReader splits them, one at a time: for formats whose lines
// may be of any length. Stops when `word` returns false.
template <typename Word>
void ForEachWord(std::string_view text, bool commas, const Word& word) {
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
