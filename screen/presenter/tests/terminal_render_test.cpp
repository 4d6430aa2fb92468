/*
 * Checks the terminal renderer by playing its output into a model of a terminal and comparing the
 * cells that result with the cells it was given. Frame returns a string of escape sequences and
 * text, FakeTerminal carries it out, and ExpectShows compares glyphs, colours, the size notice and
 * the cursor. Renderer and fake terminal both keep state from one frame to the next, so frames
 * have to be applied in order, or both sides start again with a Resize and a fresh terminal. Some
 * tests compare the exact bytes instead, to show that nothing superfluous is sent.
 */
#include "screen/presenter/terminal_render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"
#include "screen/screen_copy.h"
#include "screen/tests/support/text_screen_inspector.h"
#include "screen/text_screen.h"

namespace {

using namespace screen;
using namespace presenter;

// The grid is 37 rows by 100 columns, so its last cell is (36, 99), which a terminal calls
// "37;100".
constexpr int kRows = ScreenState::kRows;
constexpr int kColumns = ScreenState::kColumns;

// A small terminal that understands what the renderer may send (cursor
// position, clear, colours, cursor visibility, UTF-8 text, no auto-wrap),
// fails the test on anything else, and keeps the cells as shown.
class FakeTerminal {
 public:
  // The colours start outside 0 to 15, so a cell that was never painted fails the comparison even
  // where the model holds a question mark too.
  struct Shown {
    char32_t glyph = U'?';
    int foreground = -1;  // palette index; -1 for never set
    int background = -1;
  };

  FakeTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns)) {}

  // Cursor, colours and cells carry over between calls, as a real terminal keeps them between
  // writes. An escape sequence must be complete within one call, because no partial sequence is
  // remembered.
  void Apply(std::string_view out) {
    size_t i = 0;
    while (i < out.size()) {
      if (out[i] == '\x1b') {
        i = ApplySequence(out, i);
      } else {
        i = ApplyText(out, i);
      }
    }
  }

  // The position is zero-based and must lie inside this terminal; ExpectShows clips its loops to
  // the smaller of terminal and grid for that reason.
  const Shown& At(int row, int column) const {
    return cells_[static_cast<size_t>(row * columns_ + column)];
  }
  int cursor_row = 0;
  int cursor_column = 0;
  bool cursor_visible = true;

 private:
  // Takes the index of the escape byte and returns the index just after the sequence. For
  // "\x1b[3;6H" at index 0 the scan stops at 5, the H, the parameters are "3;6" and the result is
  // 6.
  size_t ApplySequence(std::string_view out, size_t i) {
    EXPECT_LT(i + 1, out.size());
    EXPECT_EQ(out[i + 1], '[');
    // A byte from 0x40 to 0x7E ends the sequence and names the command; digits, semicolons and the
    // question mark all lie below that range.
    size_t end = i + 2;
    while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
    const std::string parameters(out.substr(i + 2, end - i - 2));
    Execute(parameters, out[end]);
    return end + 1;
  }

  // Returns void because the ASSERT macros need it: they leave only this function, and the test
  // itself runs on with the failure recorded.
  void Execute(const std::string& parameters, char final_byte) {
    std::vector<int> numbers;
    // The loop runs once even for empty parameters, and the "0" put in front makes an empty number
    // 0 instead of an exception from stoi. "3;6" gives 3 and 6. Private parameters such as "?25"
    // count as 0 here and are compared as text below.
    for (size_t at = 0; at <= parameters.size();) {
      const size_t next = std::min(parameters.find(';', at), parameters.size());
      numbers.push_back(parameters[0] == '?' ? 0
                                             : std::stoi("0" + parameters.substr(at, next - at)));
      at = next + 1;
    }
    if (final_byte == 'H') {
      ASSERT_EQ(numbers.size(), 2u);
      // One-based; a position outside the terminal is a renderer fault.
      ASSERT_TRUE(numbers[0] >= 1 && numbers[0] <= rows_ && numbers[1] >= 1 &&
                  numbers[1] <= columns_)
          << parameters;
      cursor_row = numbers[0] - 1;
      cursor_column = numbers[1] - 1;
    } else if (final_byte == 'J' && parameters == "2") {
      // Clearing fills with the colours in force, not with black, so the renderer has to set its
      // background before it clears. The cursor stays where it was.
      for (Shown& cell : cells_) cell = {U' ', foreground_, background_};
    } else if (final_byte == 'm') {
      for (int number : numbers) SetColour(number);
    } else if ((final_byte == 'h' || final_byte == 'l') && parameters == "?25") {
      cursor_visible = final_byte == 'h';
    } else {
      ADD_FAILURE() << "unexpected sequence " << parameters << final_byte;
    }
  }

  void SetColour(int number) {
    // Terminal colour numbers and the VGA palette have red and blue swapped. Code 31 is entry 1,
    // which is palette index 4, and code 94 is entry 4 plus 8, which is index 9.
    static constexpr int kAnsiToVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (number == 0) {
      // After a reset the colours are unknown again, so text written before a new colour is set
      // fails the comparison with the model.
      foreground_ = background_ = -1;
    } else if (number >= 30 && number <= 37) {
      foreground_ = kAnsiToVga[number - 30];
    } else if (number >= 90 && number <= 97) {
      foreground_ = 8 + kAnsiToVga[number - 90];
    } else if (number >= 40 && number <= 47) {
      background_ = kAnsiToVga[number - 40];
    } else if (number >= 100 && number <= 107) {
      background_ = 8 + kAnsiToVga[number - 100];
    } else {
      ADD_FAILURE() << "unexpected colour " << number;
    }
  }

  size_t ApplyText(std::string_view out, size_t i) {
    const auto lead = static_cast<uint8_t>(out[i]);
    // The lead byte alone tells the length of a UTF-8 sequence: below 0x80 one byte, below 0xE0
    // two, below 0xF0 three, otherwise four.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For E2 94 80 the lead leaves 2, the next byte makes it 0x94 and the last one
    // 0x2500, a horizontal line.
    char32_t glyph = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) glyph = (glyph << 6) | (out[i + k] & 0x3F);
    EXPECT_GE(lead, 0x20) << "control byte " << int{lead};
    cells_[static_cast<size_t>(cursor_row * columns_ + cursor_column)] = {glyph, foreground_,
                                                                          background_};
    // In the last column the cursor stays put and the next glyph overwrites this one, so a
    // renderer that relied on wrapping into the next row would fail the comparison.
    if (cursor_column + 1 < columns_) ++cursor_column;
    return i + static_cast<size_t>(length);
  }

  int rows_;
  int columns_;
  std::vector<Shown> cells_;
  int foreground_ = -1;
  int background_ = -1;
};

std::vector<Cell> BlankCells() { return std::vector<Cell>(static_cast<size_t>(kRows * kColumns)); }

// Cells are stored row by row: (2, 5) is index 2 * 100 + 5 = 205.
Cell& CellOf(std::vector<Cell>& cells, int row, int column) {
  return cells[static_cast<size_t>(row * kColumns + column)];
}

// The terminal shows every cell of the grid that fits, in the colours taken
// modulo 16, and its cursor on the model's cursor when that cell fits.
// A terminal smaller than the grid shows the notice of its size in the row
// below the grid, or in its last row.
int NoticeRowOf(int rows, int columns) {
  if (rows >= kRows && columns >= kColumns) return -1;
  // With 50 rows and 80 columns the notice goes to row 37, the first below the grid. With 37 rows
  // and 99 columns there is no row to spare, so it covers row 36.
  return rows > kRows ? kRows : rows - 1;
}

// The terminal must have had every frame since its first one applied. A failed ASSERT leaves only
// this helper, which is why the tests that loop over random frames ask HasFailure afterwards.
void ExpectShows(const FakeTerminal& terminal, int rows, int columns,
                 const std::vector<Cell>& cells, int cursor_row, int cursor_column) {
  const int notice_row = NoticeRowOf(rows, columns);
  if (notice_row >= 0) {
    const std::string notice = SmallTerminalNotice(rows, columns);
    // The notice is cut at the terminal's width, and the rest of its row must be blank, so no grid
    // cells may show beside it.
    for (int column = 0; column < columns; ++column) {
      const size_t at = static_cast<size_t>(column);
      ASSERT_EQ(terminal.At(notice_row, column).glyph,
                static_cast<char32_t>(at < notice.size() ? notice[at] : ' '))
          << "notice, " << column;
    }
  }
  for (int row = 0; row < std::min(rows, kRows); ++row) {
    if (row == notice_row) continue;
    for (int column = 0; column < std::min(columns, kColumns); ++column) {
      const Cell& cell = cells[static_cast<size_t>(row * kColumns + column)];
      const FakeTerminal::Shown& shown = terminal.At(row, column);
      ASSERT_EQ(shown.glyph, kCp437ToUnicode[cell.code]) << row << "," << column;
      // The model may hold colours above 15, while the fake terminal knows only 0 to 15; 28 has to
      // appear as 12.
      ASSERT_EQ(shown.foreground, cell.foreground % 16) << row << "," << column;
      ASSERT_EQ(shown.background, cell.background % 16) << row << "," << column;
    }
  }
  // Only the sizes decide whether the cursor shows. A cursor in the row that the notice covers
  // still counts as fitting.
  const bool fits =
      cursor_row < std::min(rows, kRows) && cursor_column < std::min(columns, kColumns);
  EXPECT_EQ(terminal.cursor_visible, fits);
  if (fits) {
    EXPECT_EQ(terminal.cursor_row, cursor_row);
    EXPECT_EQ(terminal.cursor_column, cursor_column);
  }
}

TEST(TerminalRendererTest, ColoursFollowTheVgaOrder) {
  // Palette index 1 is blue, which terminals number 34, and index 4 is red, number 31. The bright
  // half starts at 90, and a background is its foreground plus 10, so index 9 is 94 and 104.
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(SgrForeground(colour), expected[colour]) << colour;
    EXPECT_EQ(SgrBackground(colour), expected[colour] + 10) << colour;
  }
}

TEST(TerminalRendererTest, FirstFrameClearsAndPaintsTheWholeGrid) {
  TerminalRenderer renderer(kRows, kColumns);
  std::vector<Cell> cells = BlankCells();
  CellOf(cells, 0, 0) = {'A', 1, 0};
  CellOf(cells, 36, 99) = {'Z', 14, 0};
  const std::string out = renderer.Frame(cells, 5, 7);
  // A search from the end limited to position 0 is a test for a prefix. The reset and the black
  // background must come before the clear, because the clear fills with the current background.
  EXPECT_EQ(out.rfind("\x1b[0;40m\x1b[2J", 0), 0u) << "starts from black";
  FakeTerminal terminal(kRows, kColumns);
  terminal.Apply(out);
  ExpectShows(terminal, kRows, kColumns, cells, 5, 7);
}

TEST(TerminalRendererTest, LaterFramesWriteOnlyWhatChanged) {
  TerminalRenderer renderer(kRows, kColumns);
  std::vector<Cell> cells = BlankCells();
  // The first frame paints everything and is thrown away here; it only brings the renderer's
  // memory into line with the cells.
  renderer.Frame(cells, 0, 0);
  EXPECT_EQ(renderer.Frame(cells, 0, 0), "");

  // Positions count from 1: cell (2, 5) is "3;6"; the cursor returns to "1;1".
  CellOf(cells, 2, 5) = {'X', 12, 0};
  EXPECT_EQ(renderer.Frame(cells, 0, 0), "\x1b[3;6H\x1b[91;40mX\x1b[1;1H");

  // Neighbours need no second move; colours already set are not sent again.
  CellOf(cells, 2, 6) = {'Y', 12, 0};
  CellOf(cells, 2, 7) = {'Z', 12, 0};
  // After Z in column 7 the terminal's cursor already stands at column 8, where the model wants
  // it, so no closing move is sent.
  EXPECT_EQ(renderer.Frame(cells, 2, 8), "\x1b[3;7HYZ");

  // A colour that looks the same on the terminal (28 is 12 modulo 16) is no change.
  CellOf(cells, 2, 5).foreground = 28;
  EXPECT_EQ(renderer.Frame(cells, 2, 8), "");
  EXPECT_EQ(renderer.Frame(cells, 36, 99), "\x1b[37;100H");
}

TEST(TerminalRendererTest, CodePage437GlyphsAreSentAsUtf8) {
  TerminalRenderer renderer(kRows, kColumns);
  std::vector<Cell> cells = BlankCells();
  // The cursor is wanted at (0, 1), which is where it lands after one glyph at (0, 0). Each frame
  // below is therefore just a move and the glyph.
  renderer.Frame(cells, 0, 1);
  const struct {
    uint8_t code;
    const char* utf8;
  } kGlyphs[] = {{0xC4, "\xe2\x94\x80"}, {0x84, "\xc3\xa4"}, {0x01, "\xe2\x98\xba"},
                 {0x7F, "\xe2\x8c\x82"}, {0x00, " "},        {0xFF, "\xc2\xa0"}};
  for (const auto& glyph : kGlyphs) {
    CellOf(cells, 0, 0).code = glyph.code;
    EXPECT_EQ(renderer.Frame(cells, 0, 1), std::string("\x1b[1;1H") + glyph.utf8)
        << int{glyph.code};
  }
}

TEST(TerminalRendererTest, SmallTerminalShowsWhatFitsAndHidesACutOffCursor) {
  TerminalRenderer renderer(24, 80);
  std::vector<Cell> cells = BlankCells();
  // Row 23 is the last one on this terminal and belongs to the notice, so none of these characters
  // may show.
  for (int column = 0; column < kColumns; ++column) CellOf(cells, 23, column) = {'#', 2, 0};
  FakeTerminal terminal(24, 80);
  // The three cursors are cut off by row, cut off by column, and just inside the bottom right
  // corner, so the cursor is hidden twice and then has to come back.
  terminal.Apply(renderer.Frame(cells, 30, 10));
  ExpectShows(terminal, 24, 80, cells, 30, 10);
  terminal.Apply(renderer.Frame(cells, 3, 90));
  ExpectShows(terminal, 24, 80, cells, 3, 90);
  terminal.Apply(renderer.Frame(cells, 23, 79));
  ExpectShows(terminal, 24, 80, cells, 23, 79);
}

TEST(TerminalRendererTest, ResizeRepaintsEverythingThatFits) {
  TerminalRenderer renderer(24, 80);
  std::vector<Cell> cells = BlankCells();
  // This cell lies outside 24 x 80 and fits only after the resize, so a renderer that took it for
  // already sent would leave it out.
  CellOf(cells, 30, 90) = {'Q', 3, 0};
  renderer.Frame(cells, 0, 0);
  renderer.Resize(40, 120);
  // A new terminal of garbage: the repaint must cover every cell.
  FakeTerminal terminal(40, 120);
  terminal.Apply(renderer.Frame(cells, 0, 0));
  ExpectShows(terminal, 40, 120, cells, 0, 0);
  EXPECT_EQ(terminal.At(39, 119).glyph, U' ') << "the area beyond the grid is cleared";
  EXPECT_EQ(terminal.At(39, 119).background, 0);
}

// Many frames of random changes, on terminals larger, equal to and smaller
// than the grid: after every frame the terminal shows exactly the model.
TEST(TerminalRendererTest, RandomFramesKeepTheTerminalInStep) {
  const struct { int rows, columns; } kSizes[] = {{kRows, kColumns}, {50, 132}, {24, 80}, {37, 99}};
  // The fixed seed gives the same sequence on each run, so a failing frame can be reproduced.
  std::mt19937 random(437);
  for (const auto& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    TerminalRenderer renderer(size.rows, size.columns);
    FakeTerminal terminal(size.rows, size.columns);
    // The cells live across all 60 frames of a size, so each frame is a small difference from the
    // last one.
    std::vector<Cell> cells = BlankCells();
    for (int frame = 0; frame < 60; ++frame) {
      const int changes = static_cast<int>(random() % 40);
      for (int change = 0; change < changes; ++change) {
        Cell& cell = cells[random() % cells.size()];
        cell.code = static_cast<uint8_t>(random());
        // About a third of the changes take any byte as foreground, so values above 15 occur; the
        // rest share colour 15, which gives runs where no colour needs sending.
        cell.foreground = static_cast<uint8_t>(random() % 3 == 0 ? random() : 15);
        cell.background = static_cast<uint8_t>(random() % 8 == 0 ? random() % 16 : 0);
      }
      const int cursor_row = static_cast<int>(random() % kRows);
      const int cursor_column = static_cast<int>(random() % kColumns);
      terminal.Apply(renderer.Frame(cells, cursor_row, cursor_column));
      ExpectShows(terminal, size.rows, size.columns, cells, cursor_row, cursor_column);
      // Once terminal and model differ, later frames would mostly repeat the same failure, so the
      // test stops at the first.
      if (testing::Test::HasFailure()) return;
    }
  }
}

TEST(TerminalRendererTest, ASmallTerminalSaysHowLargeItIsAndMustBe) {
  // This text is exactly 80 characters long and just fills the row of an 80-column terminal.
  EXPECT_EQ(SmallTerminalNotice(24, 80),
            "The screen needs 100 x 37 characters, this terminal has 80 x 24: make it larger.");
  std::vector<Cell> cells = BlankCells();
  // A mark in the grid's last row: the notice covers it at 37 x 99 but not at 50 x 80, and it must
  // be there again after the resize.
  CellOf(cells, 36, 0) = {'L', 15, 0};
  const struct {
    int rows, columns, notice_row;
  } kSizes[] = {{24, 80, 23}, {50, 80, 37}, {37, 99, 36}};
  for (const auto& size : kSizes) {
    TerminalRenderer renderer(size.rows, size.columns);
    FakeTerminal terminal(size.rows, size.columns);
    terminal.Apply(renderer.Frame(cells, 0, 0));
    EXPECT_EQ(NoticeRowOf(size.rows, size.columns), size.notice_row);
    ExpectShows(terminal, size.rows, size.columns, cells, 0, 0);
    // Large enough again: the whole grid, its last row included.
    renderer.Resize(kRows, kColumns);
    FakeTerminal fitting(kRows, kColumns);
    fitting.Apply(renderer.Frame(cells, 0, 0));
    ExpectShows(fitting, kRows, kColumns, cells, 0, 0);
    EXPECT_EQ(fitting.At(36, 0).glyph, U'L');
  }
}

// A terminal ends the title at the bell character, so a bell inside the text would spill the rest
// onto the screen. Control bytes, 0x7F included, become question marks, while the two bytes of a
// UTF-8 letter pass unchanged.
TEST(TitleSequence, SetsTheTitleAndCannotBeEndedEarlyByItsText) {
  EXPECT_EQ(TitleSequence("irdump: /home/m\xc3\xa9/IR_Dump.asm written"),
            "\x1b]2;irdump: /home/m\xc3\xa9/IR_Dump.asm written\a");
  EXPECT_EQ(TitleSequence("a\ab\x1b]2;c\nd\x7f"), "\x1b]2;a?b?]2;c?d?\a");
}

// The presenter renders from its copy of the screen, looking only at the
// rows the screen marked: prints, scrolls and clears must all reach the
// terminal.
TEST(TerminalRendererTest, FramesOfAScreenCopyKeepTheTerminalInStep) {
  std::mt19937 random(100);
  TextScreen screen;
  ScreenCopy copy;
  TerminalRenderer renderer(kRows, kColumns);
  FakeTerminal terminal(kRows, kColumns);
  for (int frame = 0; frame < 80; ++frame) {
    // Clears the screen in frames 29 and 59, after enough printing that there is something to
    // remove.
    if (frame % 30 == 29) screen.ClearScreen();
    for (int print = static_cast<int>(random() % 6); print > 0; --print) {
      screen.SetForeground(static_cast<int32_t>(random() % 16));
      // Up to five texts of up to 149 characters, with about one line feed in twenty, overflow the
      // 100 columns and soon the 37 rows, so lines wrap and the screen scrolls.
      std::string text(random() % 150, 'x');
      for (char& c : text) c = random() % 20 == 0 ? '\n' : static_cast<char>('a' + random() % 26);
      screen.PrintText(text);
    }
    // Present has to come before Frame, since the renderer sees the screen only through this copy.
    screen.Present([&copy](const ScreenPicture& picture) { copy.Take(picture); });
    terminal.Apply(renderer.Frame(copy));
    std::vector<Cell> cells;
    int cursor_row = 0;
    int cursor_column = 0;
    // The expected cells come from the screen itself and not from the copy, so a changed row that
    // was not marked shows up as a difference.
    TextScreenInspector::Inspect(screen, [&](const ScreenState& state) {
      cells.assign(state.Cells().begin(), state.Cells().end());
      cursor_row = state.cursor_row;
      cursor_column = state.cursor_column;
    });
    ExpectShows(terminal, kRows, kColumns, cells, cursor_row, cursor_column);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
