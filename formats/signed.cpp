// Signed microseconds: marks positive (the plus is optional), spaces
// negative, as many capture tools print them.
//
// The dump sketches of the Arduino library IRremote print them as a listing
// beside their C arrays, a comma between a mark and its space and a blank
// after the sign to align the columns:
//   Raw result in microseconds - with leading gap
//   rawData[68]:
//   -3276750
//   +8950,-4450
//   + 600,- 550 + 600,-1650 ...
//   Sum: 67700
// The same listing in the sketch's ticks ("Raw result in internal ticks (50
// us)") is read in those units, and left out where the listing in
// microseconds is there as well.
#include <string>

#include "formats/format_files.h"

namespace formats {
namespace {

// More words than any heading of a listing has.
constexpr size_t kHeadingWords = 16;
// The words that tell a heading or a frame line of a listing.
constexpr size_t kListingWords = 3;

bool IsListingHeading(const Line& line) {
  return line.words.size() >= 3 && line.words[0] == "Raw" && line.words[1] == "result" &&
         line.words[2] == "in";
}

bool IsListingFrame(const Line& line) {
  return line.words.front().starts_with("rawData[") || line.words.front() == "Sum:";
}

// The microseconds of one unit of the listing below a heading: 1, or the
// ticks' length that the heading gives as "(50 us)".
std::optional<uint64_t> ListingUnit(const Line& heading) {
  if (heading.words[3] == "microseconds") return 1;
  for (size_t i = 3; i + 1 < heading.words.size(); ++i) {
    const std::string_view word = heading.words[i];
    if (word.starts_with("(") && heading.words[i + 1] == "us)") return Unsigned(word.substr(1));
  }
  return std::nullopt;
}

void ReadSignedWord(std::string_view word, uint64_t unit, int line, MicrosReader& reader,
                    Failure& failure) {
  const bool space = word[0] == '-';
  std::optional<uint64_t> micros = Unsigned(space || word[0] == '+' ? word.substr(1) : word);
  if (micros) *micros *= unit;
  if (!micros) {
    failure.At(line, Quoted(word) + " is not a signed number of microseconds");
  } else if (*micros == 0) {
    failure.At(line, Quoted(word) + " is neither a mark (positive) nor a space (negative)");
  } else if (space) {
    reader.Space(FromMicros(*micros), line);
  } else {
    reader.Mark(FromMicros(*micros), line);
  }
}

// Commas part a mark from its space in the listings.
bool HasListingInMicros(std::string_view text) {
  if (text.find("Raw") == std::string_view::npos) return false;
  LineReader lines(text, true, kHeadingWords);
  while (const Line* line = lines.Next()) {
    if (IsListingHeading(*line) && line->words.size() > 3 && line->words[3] == "microseconds") {
      return true;
    }
  }
  return false;
}

// Each transmission on a line of its own, after its pause on one.
class SignedWriter : public FormatWriter {
 public:
  void Add(const Transmission& t, std::optional<int64_t> pause, size_t, std::string& text,
           WriteResult&) override {
    if (pause) text += "-" + std::to_string(*pause) + "\n";
    for (size_t k = 0; k < t.counts.size(); ++k) {
      if (k) text += ' ';
      text += k % 2 ? '-' : '+';
      text += std::to_string(WholeMicros(t.counts[k]));
    }
    text += '\n';
  }

  size_t FewestBytesPerCount() const override { return 3; }  // "+1 "
};

// "+ 600": a sign alone belongs to the number after it.
void ReadSignedLine(std::string_view text, int number, uint64_t unit, MicrosReader& reader,
                    Failure& failure) {
  std::string sign;
  ForEachWord(text, true, [&](std::string_view word, int) {
    if (sign.empty() && (word == "+" || word == "-")) {
      sign = word;
      return true;
    }
    if (sign.empty()) {
      ReadSignedWord(word, unit, number, reader, failure);
    } else {
      ReadSignedWord(sign + std::string(word), unit, number, reader, failure);
      sign.clear();
    }
    return !failure.Failed();
  });
  if (!sign.empty() && !failure.Failed()) ReadSignedWord(sign, unit, number, reader, failure);
}

// A heading's words, as many as a heading has.
Line HeadingOf(const Line& line) {
  Line heading = *LineReader(line.text, true, kHeadingWords).Next();
  heading.number = line.number;
  return heading;
}

}  // namespace

std::vector<uint16_t> ReadSigned(std::string_view text, Failure& failure) {
  const bool listing_in_micros = HasListingInMicros(text);
  MicrosReader reader(failure);
  uint64_t unit = 1;
  bool skipping = false;
  // The first words tell a listing's heading and frame lines; the numbers
  // are read from the line's text, however many they are.
  LineReader lines(text, true, kListingWords);
  while (const Line* next = lines.Next()) {
    const Line& line = *next;
    if (IsListingHeading(line)) {
      const Line heading = HeadingOf(line);
      const std::optional<uint64_t> heading_unit =
          heading.words.size() > 3 ? ListingUnit(heading) : std::nullopt;
      if (!heading_unit || *heading_unit == 0) {
        failure.At(line.number, "cannot tell the unit of the listing below this heading");
        return {};
      }
      unit = *heading_unit;
      skipping = listing_in_micros && unit != 1;
      continue;
    }
    if (skipping || IsListingFrame(line)) continue;
    ReadSignedLine(line.text, line.number, unit, reader, failure);
    if (failure.Failed()) return {};
  }
  return reader.Counts();
}

std::unique_ptr<FormatWriter> NewSignedWriter() { return std::make_unique<SignedWriter>(); }

}  // namespace formats
