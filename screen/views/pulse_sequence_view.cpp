#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/palette.h"
#include "screen/print/print_forms.h"
#include "screen/views/views.h"

namespace views {

using namespace screen;
using namespace print;

namespace {

constexpr int32_t kSeparatorColour = 15;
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

// An index of 15 or more gives a negative colour, which keeps the one in force.
// The digits and their blank go out as one run: the same cells and print
// column as a run for each.
void ShowIndex(ScreenWriter& screen, uint8_t index) {
  screen.SetForeground(TokenColour(index));
  char text[4];  // up to three digits and the blank
  char* const end = std::to_chars(text, text + 3, index).ptr;
  *end = ' ';
  screen.WriteTrackedRun({text, end + 1});
}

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
// 40 000 runs and colours.
void ShowPulseSequence(const analysis::ProgramTables& tables, TextScreen& text_screen) {
  text_screen.PrintAll([&tables](ScreenWriter& screen) {
    int32_t pairs_on_line = 0;
    int32_t ruler_count = 0;
    // Pairs run up to the one that reaches position PulseCount, one past the
    // capture, which the classification fills as well.
    for (int32_t position = 0; position <= tables.PulseCount; position += 2) {
      ShowIndex(screen, IndexAt(tables, position));
      ShowIndex(screen, IndexAt(tables, position + 1));
      screen.SetForeground(kSeparatorColour);
      screen.WriteTrackedRun(" ");
      if (++pairs_on_line == kPairsPerLine) {
        pairs_on_line = 0;
        ShowRuler(screen, ruler_count);
      }
    }
    WriteLineBreak(screen);
  });
}

}  // namespace views
