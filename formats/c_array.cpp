// C arrays of raw timings as the common Arduino sketches print them:
//   uint16_t rawData[67] = {9024, 4460, 600, ...};  // NEC 0x4
#include <algorithm>
#include <cctype>
#include <string>

#include "formats/format_files.h"

namespace formats {
namespace {

struct Token {
  std::string_view text;
  int line;
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Words, numbers and single punctuation characters; blanks and comments
// left out. An unclosed comment runs to the end.
std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (text.substr(i, 2) == "//") {
      i = std::min(text.find('\n', i), text.size());
    } else if (text.substr(i, 2) == "/*") {
      const size_t end = std::min(text.find("*/", i + 2), text.size());
      for (size_t j = i; j < end; ++j) line += text[j] == '\n';
      i = std::min(end + 2, text.size());
    } else if (IsWordChar(c)) {
      const size_t start = i;
      while (i < text.size() && IsWordChar(text[i])) ++i;
      tokens.push_back({text.substr(start, i - start), line});
    } else {
      tokens.push_back({text.substr(i++, 1), line});
    }
  }
  return tokens;
}

bool IsName(std::string_view word) {
  return !word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_');
}

// A number of microseconds, with the suffixes u and l that C allows.
std::optional<uint64_t> Micros(std::string_view word) {
  while (!word.empty() &&
         (word.back() == 'u' || word.back() == 'U' || word.back() == 'l' || word.back() == 'L')) {
    word.remove_suffix(1);
  }
  return Unsigned(word);
}

// Reads the list after "{" at tokens[at] up to its "}", and returns the
// index after it; size_t(-1) on an error.
size_t ReadList(const std::vector<Token>& tokens, size_t at, TimedSignal& signal,
                Failure& failure) {
  bool want_value = true;
  for (size_t i = at + 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.text == "}") return i + 1;
    if (want_value && t.text != ",") {
      const std::optional<uint64_t> micros = Micros(t.text);
      if (!micros) {
        failure.At(t.line,
                   Quoted(t.text) + " in " + signal.name + " is not a number of microseconds");
        return static_cast<size_t>(-1);
      }
      signal.durations.push_back({FromMicros(*micros), t.line});
      want_value = false;
    } else if (!want_value && t.text == ",") {
      want_value = true;
    } else {
      failure.At(t.line, "expected a number or '}' in " + signal.name + ", not " + Quoted(t.text));
      return static_cast<size_t>(-1);
    }
  }
  failure.At(signal.line, signal.name + " is not closed by '}'");
  return static_cast<size_t>(-1);
}

// "name [ n ] = {" or "name [ ] = {" from tokens[at] on: the declared size
// (0 when not given), or nothing.
std::optional<uint64_t> Declaration(const std::vector<Token>& tokens, size_t at, size_t& brace) {
  if (at + 4 >= tokens.size() || !IsName(tokens[at].text) || tokens[at + 1].text != "[") {
    return std::nullopt;
  }
  size_t i = at + 2;
  uint64_t size = 0;
  if (tokens[i].text != "]") {
    const std::optional<uint64_t> declared = Micros(tokens[i].text);
    if (!declared) return std::nullopt;
    size = *declared;
    ++i;
  }
  if (i >= tokens.size() || tokens[i].text != "]") return std::nullopt;
  // Words such as PROGMEM may stand between the size and the "=".
  for (++i; i < tokens.size() && IsName(tokens[i].text);) ++i;
  if (i + 1 >= tokens.size() || tokens[i].text != "=" || tokens[i + 1].text != "{") {
    return std::nullopt;
  }
  brace = i + 1;
  return size;
}

}  // namespace

bool LooksLikeCArray(std::string_view text) {
  const size_t open = text.find('[');
  const size_t close = text.find(']', open);
  const size_t equals = text.find('=', close);
  return open != std::string_view::npos && close != std::string_view::npos &&
         equals != std::string_view::npos && text.find('{', equals) != std::string_view::npos;
}

std::vector<TimedSignal> ReadCArrays(std::string_view text, Failure& failure,
                                     std::vector<std::string>& notes) {
  const std::vector<Token> tokens = Tokens(text);
  std::vector<TimedSignal> signals;
  for (size_t i = 0; i < tokens.size();) {
    size_t brace = 0;
    const std::optional<uint64_t> size = Declaration(tokens, i, brace);
    if (!size) {
      ++i;
      continue;
    }
    TimedSignal signal{std::string(tokens[i].text), tokens[i].line, {}};
    i = ReadList(tokens, brace, signal, failure);
    if (failure.Failed()) return {};
    const std::string declared = signal.name + "[" + std::to_string(*size) + "] holds " +
                                 std::to_string(signal.durations.size()) + " values";
    if (*size != 0 && *size < signal.durations.size()) {
      failure.At(signal.line, declared);
      return {};
    }
    // C fills the rest of a larger array with zeros, which time nothing.
    if (*size > signal.durations.size()) {
      notes.push_back(declared + "; the " + std::to_string(*size - signal.durations.size()) +
                      " zeros after them are left out");
    }
    signals.push_back(std::move(signal));
  }
  return signals;
}

std::string WriteCArrays(std::span<const Transmission> transmissions) {
  std::string text;
  for (size_t i = 0; i < transmissions.size(); ++i) {
    const std::span<const uint16_t> counts = transmissions[i].counts;
    const bool wide = std::any_of(counts.begin(), counts.end(), [](uint16_t count) {
      return MicrosecondsOfCount(count) > 65535;
    });
    text += std::string(wide ? "uint32_t" : "uint16_t") + " rawData" +
            (transmissions.size() > 1 ? std::to_string(i + 1) : "") + "[" +
            std::to_string(counts.size()) + "] = {";
    for (size_t k = 0; k < counts.size(); ++k) {
      text += (k ? ", " : "") + std::to_string(WholeMicros(counts[k]));
    }
    text += "};  // " + std::string(transmissions[i].coding) + "\n";
  }
  return text;
}

}  // namespace formats
