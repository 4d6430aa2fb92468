#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/palette.h"
#include "screen/print/print_forms.h"
#include "screen/views/views.h"

namespace views {

using namespace screen;
using namespace print;

namespace {

constexpr uint8_t kSeparatorColour = 15;
constexpr int32_t kPairsPerLine = 19;
constexpr char kRulerField[] = "###";
constexpr size_t kDividingLineLength = 93;
// A ruler item: a field of up to 7 characters ("100%e+2") and two blanks.
constexpr size_t kRulerItemRoom = 9;

// A position past the end of the table, reached by the last pair of a full
// table, shows token index 0.
uint8_t IndexAt(const analysis::ProgramTables& tables, int32_t position) {
  return position < analysis::kPulseTableSize ? tables.TokenIndexTable[position] : 0;
}

// The 19 pairs of a line, each index followed by a blank and each pair by
// a blank in the separator's colour, every byte with its colour: the line
// goes out as one run, which leaves the same cells, colour in force and
// print column as a run for each index and separator with its colour set.
class PairLine {
 public:
  // `colour` is the one in force, kept by a first index of 15 or more.
  explicit PairLine(uint8_t colour) : colour_(colour) {}

  void Add(uint8_t first, uint8_t second) {
    AddIndex(first);
    AddIndex(second);
    colour_ = kSeparatorColour;
    Append(' ');
  }

  void WriteTo(ScreenWriter& screen) {
    screen.WriteColouredRun({bytes_.data(), size_}, {colours_.data(), size_});
    size_ = 0;
  }

 private:
  // An index of 15 or more gives a negative colour, which keeps the one in force.
  void AddIndex(uint8_t index) {
    if (TokenColour(index) >= 0) colour_ = static_cast<uint8_t>(TokenColour(index));
    char digits[3];
    const char* const end = std::to_chars(digits, digits + 3, index).ptr;
    for (const char* digit = digits; digit != end; ++digit) Append(*digit);
    Append(' ');
  }

  void Append(char byte) {
    bytes_[size_] = byte;
    colours_[size_] = colour_;
    ++size_;
  }

  // Two indices of up to three digits, their blanks and the separator.
  static constexpr size_t kRoom = kPairsPerLine * 9;
  std::array<char, kRoom> bytes_{};
  std::array<uint8_t, kRoom> colours_{};
  size_t size_ = 0;
  uint8_t colour_;
};

// Labels the 19 pairs of the line just finished with the position of each
// pair's first duration. The items go out as one run: the same cells and
// print column as a run for each field and each pair of blanks.
void ShowRuler(ScreenWriter& screen, int32_t& ruler_count) {
  WriteLineBreak(screen);
  std::string items;
  items.reserve(kPairsPerLine * kRulerItemRoom);
  for (int32_t item = 0; item < kPairsPerLine; ++item) {
    AppendFieldText(items, kRulerField, 2.0 * ruler_count);
    items += "  ";
    ++ruler_count;
  }
  WriteText(screen, items, Separator::None);
  WriteLineBreak(screen);
  static const std::string dividing_line(kDividingLineLength, '_');
  WriteText(screen, dividing_line, Separator::LineBreak);
}

}  // namespace

// Printed under one hold of the screen's lock: a full table prints some
// 5 000 pairs and 260 rulers.
void ShowPulseSequence(const analysis::ProgramTables& tables, TextScreen& text_screen) {
  text_screen.PrintAll([&tables](ScreenWriter& screen) {
    PairLine line(screen.Foreground());
    int32_t pairs_on_line = 0;
    int32_t ruler_count = 0;
    // Pairs run up to the one that reaches position PulseCount, one past the
    // capture, which the classification fills as well.
    for (int32_t position = 0; position <= tables.PulseCount; position += 2) {
      line.Add(IndexAt(tables, position), IndexAt(tables, position + 1));
      if (++pairs_on_line == kPairsPerLine) {
        line.WriteTo(screen);
        pairs_on_line = 0;
        ShowRuler(screen, ruler_count);
      }
    }
    line.WriteTo(screen);
    WriteLineBreak(screen);
  });
}

}  // namespace views
