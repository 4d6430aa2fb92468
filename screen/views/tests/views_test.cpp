/*
 * Prints the token table and the pulse sequence from hand-filled tables onto a text screen, then
 * reads the cells back as text and colour. The fixture gives each test new tables and a new
 * screen, and both keep their state within a test, so a second call meets what the first one left.
 * SetTokens and SetIndices fill the tables; TrimmedRow and ExpectRows compare whole rows, and
 * single cells are read where the colour changes within a row.
 */
#include "screen/views/views.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/program_tables.h"
#include "screen/tests/support/text_screen_inspector.h"
#include "screen/text_screen.h"

namespace {

using namespace screen;
using namespace views;

// As long as a line of 19 pairs without its trailing blanks: 19 * 5 columns less 2 is 93.
const std::string kUnderscores(93, '_');

std::string TrimmedRow(const TextScreen& screen, int row) {
  std::string text = RowText(screen, row);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct ShownRow {
  std::string text;
  int colour;  // of every cell that the text covers
};

// The colour check includes the blanks inside a text. Cells to its right are only checked to be
// blank, by the trimmed comparison.
void ExpectRows(const TextScreen& screen, int first_row, const std::vector<ShownRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = first_row + static_cast<int>(i);
    EXPECT_EQ(TrimmedRow(screen, row), rows[i].text) << "row " << row;
    for (size_t column = 0; column < rows[i].text.size(); ++column) {
      EXPECT_EQ(CellAt(screen, row, static_cast<int>(column)).foreground, rows[i].colour)
          << "row " << row << " column " << column;
    }
  }
}

class ViewsTest : public testing::Test {
 protected:
  // The tables are large; keep them off the stack.
  std::unique_ptr<analysis::ProgramTables> owned_ = std::make_unique<analysis::ProgramTables>();
  // Must stay below owned_: members are initialised in the order of declaration, and this one
  // dereferences the pointer.
  analysis::ProgramTables& tables_ = *owned_;
  TextScreen screen_;

  // Also writes the entry one past the last token, so a view that lists a row too many shows
  // extra_entry instead of a leftover from an earlier call.
  void SetTokens(const std::vector<uint16_t>& tokens, uint16_t extra_entry = 0) {
    tables_.TokenCount = static_cast<uint8_t>(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) tables_.TokenTable[i] = tokens[i];
    tables_.TokenTable[tokens.size()] = extra_entry;
  }

  // The count need not match the number of indices: entries that are not given keep their values,
  // and tests that pass none rely on the zeros of new tables.
  void SetIndices(int32_t pulse_count, const std::vector<uint8_t>& indices) {
    tables_.PulseCount = pulse_count;
    for (size_t i = 0; i < indices.size(); ++i) tables_.TokenIndexTable[i] = indices[i];
  }
};

// The entry 65300 lies one past the four tokens. It must be absent after the first call and fill
// row 5 after the second, which moves the closing line from row 5 to row 6.
TEST_F(ViewsTest, TokenTableOfTheWorkedExampleInBothBuilds) {
  const std::vector<ShownRow> irdump_rows = {
      {"Token Zaehler   Zeit", 15},     {" 0     17       540.8 uS", 14},
      {" 1     52         1.6 mS", 13}, {" 2     139        4.4 mS", 12},
      {" 3     282        9.0 mS", 11},
  };
  SetTokens({17, 52, 139, 282}, 65300);
  screen_.PrintText("left over from the capture");

  ShowTokenTable(tables_, screen_, TokenTableRows::Tokens);
  std::vector<ShownRow> expected = irdump_rows;
  expected.push_back({kUnderscores, 15});
  ExpectRows(screen_, 0, expected);
  EXPECT_EQ(TrimmedRow(screen_, 6), "");

  ShowTokenTable(tables_, screen_, TokenTableRows::TokensAndNextEntry);
  expected = irdump_rows;
  expected.push_back({" 4     65300   2089.5 mS", 10});
  expected.push_back({kUnderscores, 15});
  ExpectRows(screen_, 0, expected);
  EXPECT_EQ(CursorRow(screen_), 7);
  EXPECT_EQ(CursorColumn(screen_), 0);
}

// The expected times fit 32 uS per count less 3.2: 31 gives 988.8 uS, and 32 gives 1020.8, shown
// as 1.0 mS. Tenths are cut, not rounded: 280 gives 8956.8 uS, shown as 8.9 mS.
TEST_F(ViewsTest, TokenTimesInMicrosecondsUpTo31CountsThenMilliseconds) {
  const struct {
    uint16_t count;
    std::string row;
  } cases[] = {
      {0, " 0     0         -3.2 uS"},     {1, " 0     1         28.8 uS"},
      {17, " 0     17       540.8 uS"},    {31, " 0     31       988.8 uS"},
      {32, " 0     32         1.0 mS"},    {280, " 0     280        8.9 mS"},
      {65535, " 0     65535   2097.1 mS"},
  };
  for (const auto& c : cases) {
    SetTokens({c.count});
    ShowTokenTable(tables_, screen_, TokenTableRows::Tokens);
    EXPECT_EQ(TrimmedRow(screen_, 1), c.row) << "count " << c.count;
    // The closing line directly below proves that the count gave one row, not one in each unit.
    EXPECT_EQ(TrimmedRow(screen_, 2), kUnderscores) << "count " << c.count;
  }
}

TEST_F(ViewsTest, RowsFrom14OnAreDrawnInColourZero) {
  SetTokens(std::vector<uint16_t>(17, 100));
  ShowTokenTable(tables_, screen_, TokenTableRows::Tokens);
  for (int index = 0; index < 17; ++index) {
    // Index 13 gets colour 1 and index 14 gets 0; from 15 on the subtraction would go negative, so
    // 0 is expected instead.
    const int expected_colour = index < 14 ? 14 - index : 0;
    EXPECT_EQ(CellAt(screen_, 1 + index, 1).foreground, expected_colour) << "index " << index;
  }
  EXPECT_EQ(TrimmedRow(screen_, 17), " 16     100       3.1 mS");
  EXPECT_EQ(CellAt(screen_, 18, 0).foreground, 15);
}

TEST_F(ViewsTest, TokenCountZeroShowsNoRowInIrdumpAndTheExtraEntryInFixtol) {
  SetTokens({}, 40);
  ShowTokenTable(tables_, screen_, TokenTableRows::Tokens);
  ExpectRows(screen_, 0, {{"Token Zaehler   Zeit", 15}, {kUnderscores, 15}});

  ShowTokenTable(tables_, screen_, TokenTableRows::TokensAndNextEntry);
  ExpectRows(screen_, 0,
             {{"Token Zaehler   Zeit", 15}, {" 0     40         1.2 mS", 14}, {kUnderscores, 15}});
}

// Header, 34 tokens and closing line fill rows 0 to 35 and leave the cursor on row 36, the last.
// One more token pushes everything up by a row, and the header is lost.
TEST_F(ViewsTest, ManyTokensScrollTheHeaderAway) {
  SetTokens(std::vector<uint16_t>(34, 20));
  ShowTokenTable(tables_, screen_, TokenTableRows::Tokens);
  EXPECT_EQ(TrimmedRow(screen_, 0), "Token Zaehler   Zeit");
  EXPECT_EQ(TrimmedRow(screen_, 35), kUnderscores);
  EXPECT_EQ(CursorRow(screen_), 36);

  SetTokens(std::vector<uint16_t>(35, 20));
  ShowTokenTable(tables_, screen_, TokenTableRows::Tokens);
  EXPECT_EQ(TrimmedRow(screen_, 0), " 0     20       636.8 uS");
  EXPECT_EQ(TrimmedRow(screen_, 35), kUnderscores);
  EXPECT_EQ(TrimmedRow(screen_, 36), "");
}

// A count of 11 gives 11 / 2 + 1 = 6 pairs, so the twelfth index, one past the count, is printed
// too.
TEST_F(ViewsTest, PulseSequenceOfTheWorkedExample) {
  SetIndices(11, {4, 3, 2, 0, 0, 0, 1, 0, 0, 1, 0, 0});
  ShowPulseSequence(tables_, screen_);
  EXPECT_EQ(TrimmedRow(screen_, 0), "4 3  2 0  0 0  1 0  0 1  0 0");
  const int colour_of_index[] = {14, 13, 12, 11, 10};
  for (int pair = 0; pair < 6; ++pair) {
    for (int half = 0; half < 2; ++half) {
      // A pair takes five columns: index, blank, index, two blanks. The second index of pair 3 is
      // thus at 3 * 5 + 2 = 17.
      const Cell cell = CellAt(screen_, 0, pair * 5 + half * 2);
      EXPECT_EQ(cell.foreground, colour_of_index[cell.code - '0']) << "pair " << pair;
    }
  }
  EXPECT_EQ(CursorRow(screen_), 1);
  EXPECT_EQ(CursorColumn(screen_), 0);
}

// A count of 41 gives 21 pairs: 19 on the first line, then ruler and closing line, then the
// remaining two on row 3.
TEST_F(ViewsTest, PulseSequenceRulerAfterNineteenPairs) {
  std::vector<uint8_t> indices = {3, 2};
  for (int i = 0; i < 10; ++i) indices.insert(indices.end(), {0, 0, 0, 1});
  SetIndices(41, indices);
  ShowPulseSequence(tables_, screen_);

  std::string pairs = "3 2  ";
  for (int i = 0; i < 9; ++i) pairs += "0 0  0 1  ";
  EXPECT_EQ(RowText(screen_, 0).substr(0, 95), pairs);
  EXPECT_EQ(CellAt(screen_, 0, 0).foreground, 11);
  EXPECT_EQ(CellAt(screen_, 0, 2).foreground, 12);
  // Column 93 is the first blank after the last pair; it still has the colour of that pair's
  // second index, 1.
  EXPECT_EQ(CellAt(screen_, 0, 93).foreground, 13);
  // Each number is the table position of the first index of the pair above it, right-aligned under
  // the second index.
  const std::string ruler =
      "  0    2    4    6    8   10   12   14   16   18   20   22   24   26   28   30   32   34"
      "   36  ";
  EXPECT_EQ(RowText(screen_, 1).substr(0, 95), ruler);
  // The ruler's text is compared with itself here, so for that row only the colour is tested; its
  // text is checked above.
  ExpectRows(screen_, 1, {{TrimmedRow(screen_, 1), 15}, {kUnderscores, 15}});
  EXPECT_EQ(RowText(screen_, 3).substr(0, 10), "0 0  0 1  ");
  EXPECT_EQ(TrimmedRow(screen_, 4), "");
  EXPECT_EQ(CursorRow(screen_), 4);
  EXPECT_EQ(CursorColumn(screen_), 0);
}

// The last pair starts at the count rounded down to even: 36 ends with positions 36 and 37, both
// past the capture, while 37 prints the same pairs with only one past it. Both leave row 3 empty
// below the closing line; 38 puts a twentieth pair there.
TEST_F(ViewsTest, PulseSequencePairsReachOneOrTwoPositionsPastTheCapture) {
  std::string nineteen_pairs;
  for (int pair = 0; pair < 19; ++pair) nineteen_pairs += "0 0  ";
  nineteen_pairs.erase(nineteen_pairs.find_last_not_of(' ') + 1);
  const std::string ruler =
      "  0    2    4    6    8   10   12   14   16   18   20   22   24   26   28   30   32   34"
      "   36";
  const struct {
    int32_t pulse_count;
    std::vector<std::string> rows;
    int cursor_row;
  } cases[] = {
      {0, {"0 0"}, 1},
      {3, {"0 0  0 0"}, 1},
      {36, {nineteen_pairs, ruler, kUnderscores, ""}, 4},
      {37, {nineteen_pairs, ruler, kUnderscores, ""}, 4},
      {38, {nineteen_pairs, ruler, kUnderscores, "0 0"}, 4},
  };
  for (const auto& c : cases) {
    screen_.ClearScreen();
    SetIndices(c.pulse_count, {});
    ShowPulseSequence(tables_, screen_);
    for (size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(TrimmedRow(screen_, static_cast<int>(row)), c.rows[row])
          << "PulseCount " << c.pulse_count << " row " << row;
    }
    EXPECT_EQ(CursorRow(screen_), c.cursor_row) << "PulseCount " << c.pulse_count;
    EXPECT_EQ(TrimmedRow(screen_, c.cursor_row), "") << "PulseCount " << c.pulse_count;
  }
}

TEST_F(ViewsTest, IndicesFrom15OnKeepTheColourInForce) {
  // A colour that no index in this test selects, so cells that keep the caller's colour can be
  // told apart.
  screen_.SetForeground(9);
  SetIndices(5, {20, 2, 15, 200, 16, 1});
  ShowPulseSequence(tables_, screen_);
  EXPECT_EQ(TrimmedRow(screen_, 0), "20 2  15 200  16 1");
  const struct {
    int column;
    int colour;
  } cells[] = {
      {0, 9},   {1, 9},    // first index of the first pair: the colour left by the caller
      {3, 12},             // index 2
      {6, 15},  {7, 15},   // first index of a pair: white from the blank before it
      {9, 15},  {11, 15},  // second index: the colour of the first
      {14, 15}, {17, 13},
  };
  for (const auto& cell : cells) {
    EXPECT_EQ(CellAt(screen_, 0, cell.column).foreground, cell.colour) << "column " << cell.column;
  }
}

TEST_F(ViewsTest, PulseSequenceOfAFullTableStopsAtTheTableEnd) {
  // Mark every byte of the tables, so that a read past the index table shows.
  std::memset(static_cast<void*>(&tables_), 7, sizeof(analysis::ProgramTables));
  // Has to follow the memset, as does the count, which the memset overwrites too. A 7 on the
  // screen would then come from outside the index table.
  tables_.TokenIndexTable.fill(3);
  tables_.PulseCount = analysis::kPulseTableSize;
  ShowPulseSequence(tables_, screen_);
  // 5001 pairs: 263 full lines with their rulers, then 4 pairs; the last
  // pair reaches the position one past the table, which shows index 0.
  EXPECT_EQ(TrimmedRow(screen_, 35), "3 3  3 3  3 3  3 0");
  EXPECT_EQ(CellAt(screen_, 35, 17).foreground, 14);
  EXPECT_EQ(TrimmedRow(screen_, 34), kUnderscores);
  EXPECT_EQ(CursorRow(screen_), 36);
}

}  // namespace
