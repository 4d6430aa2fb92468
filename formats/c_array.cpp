// C arrays of raw timings as the common Arduino sketches print them:
//   uint16_t rawData[67] = {9024, 4460, 600, ...};  // NEC 0x4
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "formats/format_files.h"

namespace formats {
namespace {

struct Token {
  std::string_view text;  // empty at the end
  int line;
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Words, numbers and single punctuation characters, one at a time; blanks
// and comments left out. An unclosed comment runs to the end.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  Token Next() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else if (text_.substr(at_, 2) == "//") {
        at_ = std::min(text_.find('\n', at_), text_.size());
      } else if (text_.substr(at_, 2) == "/*") {
        const size_t end = std::min(text_.find("*/", at_ + 2), text_.size());
        for (size_t j = at_; j < end; ++j) line_ += text_[j] == '\n';
        at_ = std::min(end + 2, text_.size());
      } else if (IsWordChar(c)) {
        const size_t start = at_;
        while (at_ < text_.size() && IsWordChar(text_[at_])) ++at_;
        return {text_.substr(start, at_ - start), line_};
      } else {
        return {text_.substr(at_++, 1), line_};
      }
    }
    return {{}, line_};
  }

  // Where the tokens stand, to come back to after looking ahead.
  struct Place {
    size_t at;
    int line;
  };
  Place Here() const { return {at_, line_}; }
  void Back(Place place) {
    at_ = place.at;
    line_ = place.line;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
};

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

// Reads the list after its "{" up to its "}"; false on an error.
bool ReadList(Tokens& tokens, TimedSignal& signal, Failure& failure) {
  bool want_value = true;
  for (Token t = tokens.Next(); !t.text.empty(); t = tokens.Next()) {
    if (t.text == "}") return true;
    if (want_value && t.text != ",") {
      const std::optional<uint64_t> micros = Micros(t.text);
      if (!micros) {
        failure.At(t.line,
                   Quoted(t.text) + " in " + signal.name + " is not a number of microseconds");
        return false;
      }
      signal.durations.push_back({FromMicros(*micros), t.line});
      want_value = false;
    } else if (!want_value && t.text == ",") {
      want_value = true;
    } else {
      failure.At(t.line, "expected a number or '}' in " + signal.name + ", not " + Quoted(t.text));
      return false;
    }
  }
  failure.At(signal.line, signal.name + " is not closed by '}'");
  return false;
}

// "[ n ] = {" or "[ ] = {" after the name: the declared size (0 when not
// given), the tokens then after the "{"; or nothing.
std::optional<uint64_t> Declaration(Tokens& tokens) {
  if (tokens.Next().text != "[") return std::nullopt;
  Token t = tokens.Next();
  uint64_t size = 0;
  if (t.text != "]") {
    const std::optional<uint64_t> declared = Micros(t.text);
    if (!declared) return std::nullopt;
    size = *declared;
    t = tokens.Next();
  }
  if (t.text != "]") return std::nullopt;
  // Words such as PROGMEM may stand between the size and the "=".
  for (t = tokens.Next(); IsName(t.text); t = tokens.Next()) {
  }
  if (t.text != "=" || tokens.Next().text != "{") return std::nullopt;
  return size;
}

// Checks the declared size against the values: fewer values than declared
// are read with a note (C fills the rest with zeros, which time nothing),
// more are an error.
bool SizeHolds(uint64_t declared, const TimedSignal& signal, Failure& failure,
               std::vector<std::string>& notes) {
  const size_t values = signal.durations.size();
  if (declared == 0 || declared == values) return true;
  const std::string holds = signal.name + "[" + std::to_string(declared) + "] holds " +
                            std::to_string(values) + " values";
  if (declared < values) {
    failure.At(signal.line, holds);
    return false;
  }
  notes.push_back(holds + "; the " + std::to_string(declared - values) +
                  " zeros after them are left out");
  return true;
}

// An array per transmission, with its coding's name in a comment: rawData
// alone, or rawData1, rawData2 and so on for several.
class CArrayWriter : public FormatWriter {
 public:
  void Add(const Transmission& t, std::optional<int64_t>, size_t number, std::string& text,
           WriteResult&) override {
    const bool wide = std::any_of(t.counts.begin(), t.counts.end(), [](uint16_t count) {
      return protocol::MicrosecondsOfCount(count) > 65535;
    });
    text += wide ? "uint32_t rawData" : "uint16_t rawData";
    if (number == 1) first_number_ = text.size();
    text += std::to_string(number) + "[" + std::to_string(t.counts.size()) + "] = {";
    for (size_t k = 0; k < t.counts.size(); ++k) {
      if (k) text += ", ";
      text += std::to_string(WholeMicros(t.counts[k]));
    }
    text += "};  // ";
    text += t.coding;
    text += '\n';
  }

  size_t FewestBytesPerCount() const override { return 3; }  // "1, "

  void Finish(size_t count, std::string& text, WriteResult&) override {
    if (count == 1) text.erase(first_number_, 1);
  }

 private:
  size_t first_number_ = 0;
};

// What the text is instead of C arrays: binary junk may hold their
// punctuation, but not as C text does.
void NoArray(std::string_view text, Failure& failure) {
  const auto control = std::find_if(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && std::string_view("\t\n\v\f\r").find(c) == std::string_view::npos) ||
           byte == 0x7F;
  });
  if (control == text.end()) {
    failure.Whole(
        "holds no C array of durations such as 'uint16_t rawData[3] = {9000, 4500, 560};'");
    return;
  }
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*control));
  failure.At(static_cast<int>(1 + std::count(text.begin(), control, '\n')),
             "holds the byte " + std::string(byte) +
                 " and no C array of durations: it is not a "
                 "text file of timings");
}

}  // namespace

bool LooksLikeCArray(std::string_view text) {
  const size_t open = text.find('[');
  const size_t close = text.find(']', open);
  const size_t equals = text.find('=', close);
  return open != std::string_view::npos && close != std::string_view::npos &&
         equals != std::string_view::npos && text.find('{', equals) != std::string_view::npos;
}

void ReadCArrays(std::string_view text, Failure& failure, std::vector<std::string>& notes,
                 const TakeSignal& take) {
  Tokens tokens(text);
  size_t arrays = 0;
  for (Token t = tokens.Next(); !t.text.empty(); t = tokens.Next()) {
    if (!IsName(t.text)) continue;
    const Tokens::Place after_name = tokens.Here();
    const std::optional<uint64_t> size = Declaration(tokens);
    if (!size) {
      tokens.Back(after_name);
      continue;
    }
    TimedSignal signal{std::string(t.text), t.line, {}, std::nullopt};
    if (!ReadList(tokens, signal, failure) || !SizeHolds(*size, signal, failure, notes)) return;
    take(std::move(signal));
    ++arrays;
  }
  if (arrays == 0) NoArray(text, failure);
}

std::unique_ptr<FormatWriter> NewCArrayWriter() { return std::make_unique<CArrayWriter>(); }

}  // namespace formats
