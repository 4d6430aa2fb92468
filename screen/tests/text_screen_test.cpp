/*
 * Drives a TextScreen through its printing, colour, key and Present calls and checks the state
 * that results. The tests read that state under the screen's lock, as rows of text, cells, pixels
 * drawn from the cells, dirty bands or counters. Later tests print the same content on two
 * screens, once byte by byte or run by run and once in a single call, and require equal end
 * states. The table-driven tests on the shared screen clear it, drain its keys or present it
 * between cases, so that one case does not leak into the next. Two tests without a screen cover
 * the fitting of the surface and the default palette.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "screen/bios_keys.h"
#include "screen/key_queue.h"
#include "screen/palette.h"
#include "screen/print/print_forms.h"
#include "screen/surface.h"
#include "screen/tests/support/screen_rows.h"
#include "screen/tests/support/text_screen_inspector.h"

namespace {

using namespace print;
using namespace screen;

constexpr int kTextPixelRows = ScreenState::kRows * ScreenState::kCellHeight;  // 592

class TextScreenTest : public ::testing::Test {
 protected:
  // The visitor returns nothing, so the rows leave through the captured vector, and the caller
  // compares them after the lock is released.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    TextScreenInspector::WithState(screen_, [&](ScreenState& state) { rows = TrimmedRows(state); });
    return rows;
  }

  std::vector<std::string> Pixels(int row, int column) {
    std::vector<std::string> pixels;
    TextScreenInspector::WithState(
        screen_, [&](ScreenState& state) { pixels = CellPixels(state, row, column); });
    return pixels;
  }

  bool PendingScroll() {
    bool pending = false;
    TextScreenInspector::WithState(screen_,
                                   [&](ScreenState& state) { pending = state.pending_scroll; });
    return pending;
  }

  // Rows 0 to 36 labelled "row N"; the cursor ends after "row 36", no scroll yet.
  void PrintLabelledRows() {
    for (int row = 0; row < ScreenState::kRows; ++row) {
      screen_.PrintText("row " + std::to_string(row));
      // The last row gets no line break, because one on row 36 would scroll "row 0" away.
      if (row < ScreenState::kRows - 1) screen_.PrintText("\r\n");
    }
  }

  // Sets the cursor in the state directly, without printing; a pending scroll, if there is one,
  // stays pending.
  void PlaceCursor(int row, int column) {
    TextScreenInspector::WithState(screen_, [&](ScreenState& state) {
      state.cursor_row = row;
      state.cursor_column = column;
    });
  }

  TextScreen screen_;
};

TEST_F(TextScreenTest, OpensBlankWithCursorHomeWhiteOnBlack) {
  EXPECT_EQ(Rows(), std::vector<std::string>(ScreenState::kRows, ""));
  EXPECT_EQ(CursorRow(screen_), 0);
  EXPECT_EQ(CursorColumn(screen_), 0);
  EXPECT_EQ(screen_.PrintColumn(), 0);
  EXPECT_EQ(screen_.PollKey(), "");
  TextScreenInspector::WithState(screen_, [](ScreenState& state) {
    EXPECT_EQ(state.foreground, 15);
    EXPECT_EQ(state.background, 0);
    EXPECT_FALSE(state.pending_scroll);
    // The pixels are palette indices drawn from the cells, so all zeros means black everywhere,
    // including the strip below the last text row.
    const std::vector<uint8_t> surface = SurfacePixels(state.Cells(), state.clear_colour);
    EXPECT_TRUE(
        std::all_of(surface.begin(), surface.end(), [](uint8_t pixel) { return pixel == 0; }));
    EXPECT_EQ(state.palette[15].red, 255);
    EXPECT_EQ(state.palette[1].blue, 170);
  });
}

// The expected rows have their trailing blanks cut off, so blanks drawn at the end of a row show
// only in the cursor column.
struct PrintCase {
  const char* name;
  std::string text;
  std::string row0;
  std::string row1;
  int cursor_row;
  int cursor_column;
};

TEST_F(TextScreenTest, ControlCodesMoveTheCursorAndOtherCodesDrawGlyphs) {
  const std::string hundred(100, 'x');
  // The zero byte is appended on its own because a string built from a literal stops at the first
  // zero. With it there are ten codes, hence cursor column 10 in the case below; trimming removes
  // only spaces, so the zero stays in the row.
  const std::string glyph_controls = std::string("\x01\x06\x0b\x0c\x0e\x1b\x1f\x7f\xff") + '\0';
  // Above the bottom row the wrap happens as soon as column 99 is filled: 100 characters put the
  // cursor at row 1, column 0, and a line break after them goes on to row 2, leaving row 1 empty.
  // Tabs draw blanks up to the next multiple of 8, so from column 3 five blanks are drawn and the
  // x lands in column 8.
  const std::vector<PrintCase> cases = {
      {"backspace keeps the character", "ab\b", "ab", "", 0, 1},
      {"backspace in column 0 does nothing", "\b\bx", "x", "", 0, 1},
      {"backspace never goes to the row above", "\n\bx", "", "x", 1, 1},
      {"carriage return", "abc\rX", "Xbc", "", 0, 1},
      {"line feed returns the carriage", "abc\nX", "abc", "X", 1, 1},
      {"tab from column 0", "\tx", "        x", "", 0, 9},
      {"tab from column 3", "abc\tx", "abc     x", "", 0, 9},
      {"tab from column 8 gives eight blanks", "12345678\tx", "12345678        x", "", 0, 17},
      {"bell draws nothing", "a\ab", "ab", "", 0, 2},
      {"other control codes are glyphs", glyph_controls, glyph_controls, "", 0, 10},
      {"wrap after column 99", hundred + "y", hundred, "y", 1, 1},
      {"100 characters and a line break leave an empty row", hundred + "\r\nz", hundred, "", 2, 1},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    screen_.PrintText(c.text);
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows[0], c.row0);
    EXPECT_EQ(rows[1], c.row1);
    EXPECT_EQ(CursorRow(screen_), c.cursor_row);
    EXPECT_EQ(CursorColumn(screen_), c.cursor_column);
  }
}

TEST_F(TextScreenTest, TabAtColumn96DrawsBlanksOnThisRowAndTheNext) {
  // Two rows full of y make the blanks of the tab visible. From column 96 it draws eight of them,
  // four in columns 96 to 99 and four in columns 0 to 3 of the next row, so the b lands in column
  // 4.
  screen_.PrintText(std::string(200, 'y'));
  PlaceCursor(0, 96);
  screen_.PrintText("\tb");
  const std::vector<std::string> rows = Rows();
  EXPECT_EQ(rows[0], std::string(96, 'y'));
  EXPECT_EQ(rows[1], "    b" + std::string(95, 'y'));
  EXPECT_EQ(CursorRow(screen_), 1);
  EXPECT_EQ(CursorColumn(screen_), 5);
}

// The row texts are those after all the prints of the case; a label found one row higher than it
// was printed shows one scroll.
struct BottomCase {
  const char* name;
  std::vector<std::string> prints;  // after the labelled rows, cursor at row 36 column 6
  std::string row0;
  std::string row34;
  std::string row35;
  std::string row36;
  int cursor_column;  // the cursor stays on row 36
  bool pending;
};

TEST_F(TextScreenTest, BottomRowScrollsAtOnceOrWhenTheNextPrintStarts) {
  // The label takes 6 columns and 94 more characters reach column 99. Filling that cell parks the
  // cursor there with a scroll pending; the next byte, in the same print or a later one, carries
  // out the scroll before it takes effect. So a backspace finds the cursor already in column 0 of
  // the new row and does nothing more, and a line feed adds a second scroll of its own.
  const std::string full = "row 36" + std::string(94, '#');  // fills row 36 to column 99
  const std::vector<BottomCase> cases = {
      {"line break on the bottom row scrolls at once",
       {"\r\n"},
       "row 1",
       "row 35",
       "row 36",
       "",
       0,
       false},
      {"a wrapping character scrolls",
       {std::string(95, '#')},
       "row 1",
       "row 35",
       full,
       "#",
       1,
       false},
      {"the last cell does not scroll by itself",
       {std::string(94, '#')},
       "row 0",
       "row 34",
       "row 35",
       full,
       99,
       true},
      {"the next print scrolls first",
       {std::string(94, '#'), "Z"},
       "row 1",
       "row 35",
       full,
       "Z",
       1,
       false},
      {"a later character of the same print scrolls",
       {std::string(94, '#') + "Z"},
       "row 1",
       "row 35",
       full,
       "Z",
       1,
       false},
      {"a carriage return scrolls too",
       {std::string(94, '#'), "\r"},
       "row 1",
       "row 35",
       full,
       "",
       0,
       false},
      {"a backspace scrolls too",
       {std::string(94, '#'), "\b"},
       "row 1",
       "row 35",
       full,
       "",
       0,
       false},
      {"a line break then scrolls twice",
       {std::string(94, '#'), "\r\n"},
       "row 2",
       full,
       "",
       "",
       0,
       false},
      {"an empty print changes nothing",
       {std::string(94, '#'), ""},
       "row 0",
       "row 34",
       "row 35",
       full,
       99,
       true},
      {"a tab across the last cell",
       {std::string(90, '#'), "\tZ"},
       "row 1",
       "row 35",
       "row 36" + std::string(90, '#'),
       "    Z",
       5,
       false},
  };
  for (const BottomCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    // Each case needs the cursor at row 36, column 6, with no scroll pending, or the counts of 90,
    // 94 and 95 characters would not end where the table expects.
    PrintLabelledRows();
    for (const std::string& text : c.prints) screen_.PrintText(text);
    const std::vector<std::string> rows = Rows();
    EXPECT_EQ(rows[0], c.row0);
    EXPECT_EQ(rows[34], c.row34);
    EXPECT_EQ(rows[35], c.row35);
    EXPECT_EQ(rows[36], c.row36);
    EXPECT_EQ(CursorRow(screen_), 36);
    EXPECT_EQ(CursorColumn(screen_), c.cursor_column);
    EXPECT_EQ(PendingScroll(), c.pending);
  }
}

// Glyph 'A' of the VGA font in colour 14 (yellow) on 0.
const std::vector<std::string> kYellowA = {
    "00000000", "00000000", "000E0000", "00EEE000", "0EE0EE00", "EE000EE0", "EE000EE0", "EEEEEEE0",
    "EE000EE0", "EE000EE0", "EE000EE0", "EE000EE0", "00000000", "00000000", "00000000", "00000000",
};

TEST_F(TextScreenTest, DrawnCellIsTheOpaqueGlyphInTheForegroundColour) {
  screen_.PrintText("\xdb\xdb");  // full blocks in white
  EXPECT_EQ(Pixels(0, 1), std::vector<std::string>(16, "FFFFFFFF"));
  // Backspace moves the cursor onto the second block without erasing it, so the A is drawn over
  // white pixels. Its zero pixels must replace them, which shows that the background is drawn too.
  screen_.PrintText("\b");
  screen_.SetForeground(14);
  screen_.PrintText("A");
  EXPECT_EQ(Pixels(0, 1), kYellowA);
  EXPECT_EQ(Pixels(0, 0), std::vector<std::string>(16, "FFFFFFFF"));
  const Cell cell = CellAt(screen_, 0, 1);
  EXPECT_EQ(cell.code, 'A');
  EXPECT_EQ(cell.foreground, 14);
  EXPECT_EQ(cell.background, 0);
}

TEST_F(TextScreenTest, ScrollMovesPixelsAndLeavesTheRowsBelowTheGrid) {
  screen_.PrintText("\r\n");
  screen_.SetForeground(14);
  screen_.PrintText("A");
  // Rows 592 to 599 keep the colour of the last clear; mark them to see that
  // neither printing nor scrolling touches them.
  TextScreenInspector::WithState(screen_, [](ScreenState& state) { state.clear_colour = 9; });
  // The cursor stands on row 1 after the A, so 35 line feeds bring it to row 36 without a scroll.
  // The line feed after the B then makes the only scroll, taking B to row 35 and A to row 0.
  screen_.PrintText(std::string(35, '\n') + "B");  // on the bottom row
  screen_.PrintText("\n");                         // scrolls
  EXPECT_EQ(CellAt(screen_, 35, 0).code, 'B');
  EXPECT_EQ(CellAt(screen_, 0, 0).code, 'A');
  EXPECT_EQ(Pixels(0, 0), kYellowA);
  TextScreenInspector::WithState(screen_, [](ScreenState& state) {
    const std::vector<uint8_t> surface = SurfacePixels(state.Cells(), state.clear_colour);
    const auto text_end = surface.begin() + kTextPixelRows * ScreenState::kWidth;
    // The last text row starts 16 pixel rows before the end of the text, at pixel row 576. The
    // scroll must have left it in background 0, not in the clear colour 9.
    const auto row36 = text_end - ScreenState::kCellHeight * ScreenState::kWidth;
    EXPECT_TRUE(std::all_of(row36, text_end, [](uint8_t pixel) { return pixel == 0; }));
    EXPECT_TRUE(std::all_of(text_end, surface.end(), [](uint8_t pixel) { return pixel == 9; }));
  });
  // Clearing sets the clear colour back to the background, so the strip marked with 9 turns to 0
  // as well.
  screen_.ClearScreen();
  TextScreenInspector::WithState(screen_, [](ScreenState& state) {
    const std::vector<uint8_t> surface = SurfacePixels(state.Cells(), state.clear_colour);
    EXPECT_TRUE(
        std::all_of(surface.begin(), surface.end(), [](uint8_t pixel) { return pixel == 0; }));
  });
}

// Scrolls move a window over a buffer of rows and fold it back now and
// then; the screen must show the same rows wherever the window stands.
TEST_F(TextScreenTest, ManyScrollsKeepTheLastRowsInOrder) {
  // The counts lie just around one and two screens of 37 rows, with 200 as a long run beyond them.
  for (int scrolls : {36, 37, 38, 73, 74, 75, 200}) {
    SCOPED_TRACE(scrolls);
    screen_.ClearScreen();
    // The test takes the difference of two readings, so it does not depend on where the counter
    // stands after the clear.
    uint32_t count_before = 0;
    TextScreenInspector::WithState(screen_,
                                   [&](ScreenState& state) { count_before = state.scroll_count; });
    // The first 36 line breaks only bring the cursor down to row 36; each later one scrolls once.
    // For 37 scrolls that makes 73 lines.
    const int lines = scrolls + ScreenState::kRows - 1;
    for (int line = 0; line < lines; ++line) {
      screen_.PrintText("line " + std::to_string(line) + "\r\n");
    }
    // A presenter moves its picture by the rows scrolled since it looked.
    TextScreenInspector::WithState(screen_, [&](ScreenState& state) {
      EXPECT_EQ(state.scroll_count - count_before, static_cast<uint32_t>(scrolls));
    });
    std::vector<std::string> expected;
    for (int row = 0; row < ScreenState::kRows - 1; ++row) {
      expected.push_back("line " + std::to_string(lines - ScreenState::kRows + 1 + row));
    }
    expected.push_back("");
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Pixels(ScreenState::kRows - 1, 0), std::vector<std::string>(16, "00000000"));
  }
}

TEST_F(TextScreenTest, SetForegroundTakesLowBitsAndIgnoresNegativeValues) {
  // Each pair is the value set and the colour the next character must get. 261 is 256 + 5, so its
  // low eight bits give 5. A negative value keeps the colour set before it, hence 3 after -1 and 5
  // after the smallest int32_t, which is written as a difference because 2147483648 does not fit
  // an int.
  const std::vector<std::pair<int32_t, uint8_t>> colour_then_drawn = {
      {3, 3}, {-1, 3}, {261, 5}, {-2147483647 - 1, 5}, {0, 0}, {255, 255},
  };
  for (const auto& [colour, drawn] : colour_then_drawn) {
    screen_.SetForeground(colour);
    screen_.PrintText("x");
  }
  for (int column = 0; column < static_cast<int>(colour_then_drawn.size()); ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(CellAt(screen_, 0, column).foreground, colour_then_drawn[column].second);
    EXPECT_EQ(CellAt(screen_, 0, column).background, 0);
  }
  EXPECT_EQ(Pixels(0, 4), std::vector<std::string>(16, "00000000"));  // black on black
}

TEST_F(TextScreenTest, ClearScreenResetsEverythingButTheColours) {
  screen_.SetForeground(9);
  PrintLabelledRows();
  // This fills the last cell and leaves a scroll pending. The clear must drop it, or the Z printed
  // later would scroll the empty screen first.
  screen_.PrintText(std::string(94, '#'));
  screen_.SetPrintColumn(42);
  screen_.ClearScreen();
  EXPECT_EQ(Rows(), std::vector<std::string>(ScreenState::kRows, ""));
  EXPECT_EQ(CursorRow(screen_), 0);
  EXPECT_EQ(CursorColumn(screen_), 0);
  EXPECT_EQ(screen_.PrintColumn(), 0);
  EXPECT_FALSE(PendingScroll());
  screen_.PrintText("Z");
  EXPECT_EQ(Rows()[0], "Z");
  EXPECT_EQ(CellAt(screen_, 0, 0).foreground, 9);
}

// The step in `before` sets the scene and its marks are wiped; only the bands marked by `change`
// are compared.
struct DirtyCase {
  const char* name;
  std::function<void(TextScreen&)> before;
  std::function<void(TextScreen&)> change;
  std::set<int> bands;
};

TEST_F(TextScreenTest, ChangesMarkTheBandsTheyDraw) {
  std::set<int> text_bands;
  for (int band = 0; band < ScreenState::kRows; ++band) text_bands.insert(band);
  std::set<int> all_bands = text_bands;
  // The last band is the strip below the text rows. A scroll redraws the text bands and leaves the
  // strip alone, while a clear gives it the clear colour and so must mark it too.
  all_bands.insert(ScreenState::kBands - 1);
  const auto nothing = [](TextScreen&) {};
  const std::vector<DirtyCase> cases = {
      {"a character",
       [](TextScreen& s) { s.PrintText("\n\n"); },
       [](TextScreen& s) { s.PrintText("x"); },
       {2}},
      {"a wrapping run",
       nothing,
       [](TextScreen& s) { s.PrintText(std::string(101, 'x')); },
       {0, 1}},
      {"cursor moves only",
       [](TextScreen& s) { s.PrintText("ab"); },
       [](TextScreen& s) { s.PrintText("\b\r\n\a"); },
       {}},
      {"a scroll", [](TextScreen& s) { s.PrintText(std::string(36, '\n')); },
       [](TextScreen& s) { s.PrintText("\n"); }, text_bands},
      {"a clear", nothing, [](TextScreen& s) { s.ClearScreen(); }, all_bands},
  };
  for (const DirtyCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    c.before(screen_);
    // The clear and the preparation have marked bands of their own; without this reset they would
    // be counted as marks of the change.
    TextScreenInspector::WithState(screen_,
                                   [](ScreenState& state) { state.dirty_bands.fill(false); });
    c.change(screen_);
    std::set<int> dirty;
    TextScreenInspector::WithState(screen_, [&](ScreenState& state) {
      for (int band = 0; band < ScreenState::kBands; ++band) {
        if (state.dirty_bands[band]) dirty.insert(band);
      }
    });
    EXPECT_EQ(dirty, c.bands);
  }
}

// A presenter sleeps until the listener tells it of a change; it hears of
// the first change after each Present, and of nothing that shows no change.
TEST_F(TextScreenTest, TheChangeListenerHearsOfTheFirstChangeAfterEachPresent) {
  int calls = 0;
  const ScreenListeners listeners(
      screen_, [&calls] { ++calls; }, nullptr);
  const auto present = [this] { screen_.Present([](const ScreenPicture&) {}); };
  // None of these alters what is shown: a new colour only affects later characters, and the print
  // column is not the cursor.
  const std::vector<std::pair<const char*, std::function<void()>>> unseen = {
      {"colour", [this] { screen_.SetForeground(3); }},
      {"print column", [this] { screen_.SetPrintColumn(5); }},
      {"empty print", [this] { screen_.PrintText(""); }},
      {"key", [this] { screen_.QueueKey('k'); }},
      {"poll", [this] { screen_.PollKey(); }},
  };
  for (const auto& [name, change] : unseen) {
    change();
    EXPECT_EQ(calls, 0) << name;
  }
  const std::vector<std::pair<const char*, std::function<void()>>> seen = {
      {"print", [this] { screen_.PrintText("a"); }},
      {"cursor move", [this] { screen_.PrintText("\b"); }},
      {"print form", [this] { WriteText(screen_, "b", Separator::None); }},
      {"clear", [this] { screen_.ClearScreen(); }},
      {"line editor",
       [this] {
         // Both keys are queued before the read, so ReadLine finds its text and the 13 that ends
         // the line already waiting.
         screen_.QueueKey('x');
         screen_.QueueKey(13);
         EXPECT_EQ(screen_.ReadLine(), "x");
       }},
  };
  int expected = 0;
  for (const auto& [name, change] : seen) {
    // The change is made twice and must be heard once; the Present at the end of the round lets
    // the next change be heard again.
    change();
    change();
    EXPECT_EQ(calls, ++expected) << name << ": once until the next Present";
    present();
  }
}

TEST_F(TextScreenTest, PresentHandsOverTheChangedBandsAndForgetsThem) {
  // Takes away whatever the new screen has marked, so that `first` holds the marks of the print
  // alone. The two line breaks only move the cursor, which leaves band 2 as the single band drawn.
  screen_.Present([](const ScreenPicture&) {});
  screen_.PrintText("\r\n\r\nab");
  std::set<int> first;
  std::set<int> second;
  const auto bands = [](const ScreenPicture& picture, std::set<int>& into) {
    for (int band = 0; band < ScreenState::kBands; ++band) {
      if (picture.dirty_bands[band]) into.insert(band);
    }
  };
  screen_.Present([&](const ScreenPicture& picture) {
    bands(picture, first);
    EXPECT_EQ(picture.cells[2 * ScreenState::kColumns + 1].code, 'b');
    EXPECT_EQ(picture.cursor_row, 2);
    EXPECT_EQ(picture.cursor_column, 2);
  });
  screen_.Present([&](const ScreenPicture& picture) { bands(picture, second); });
  EXPECT_EQ(first, std::set<int>{2});
  EXPECT_TRUE(second.empty());
}

// A full screen larger than the surface shows it as large as fits, its
// aspect kept, in the middle; an odd pixel is left over, never stretched.
TEST(FitSurfaceTest, FitsTheLargestPictureOfTheSurfacesAspect) {
  struct Case {
    int width, height;
    FittedArea expected;
  };
  // The sides keep the ratio 4 to 3 and the rest is halved. At 1920 x 1080 the height decides: the
  // width is 1080 * 4 / 3 = 1440 and the left margin (1920 - 1440) / 2 = 240. At 1280 x 1024 the
  // width decides, giving height 960 and top margin 32. At 801 x 600 half of the one spare pixel
  // rounds down to margin 0. An empty area gives an empty picture.
  const Case cases[] = {
      {800, 600, {0, 0, 800, 600}},     {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 1024, {0, 32, 1280, 960}}, {801, 600, {0, 0, 800, 600}},
      {1366, 768, {171, 0, 1024, 768}}, {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const FittedArea area = FitSurface(c.width, c.height);
    // The parentheses around each array are needed, as the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::array{area.left, area.top, area.width, area.height}),
              (std::array{c.expected.left, c.expected.top, c.expected.width, c.expected.height}))
        << c.width << " x " << c.height;
  }
}

TEST(PaletteTest, HoldsTheVgaDefaultColours) {
  struct Entry {
    int index;
    int red, green, blue;
  };
  // The expected values match 6-bit levels scaled by 255 / 63 and cut to whole numbers: 14 gives
  // 56, 56 gives 226 and 63 gives 255.
  const std::vector<Entry> entries = {
      // The 16 EGA colours.
      {0, 0, 0, 0},
      {1, 0, 0, 170},
      {2, 0, 170, 0},
      {3, 0, 170, 170},
      {4, 170, 0, 0},
      {5, 170, 0, 170},
      {6, 170, 85, 0},
      {7, 170, 170, 170},
      {8, 85, 85, 85},
      {9, 85, 85, 255},
      {10, 85, 255, 85},
      {11, 85, 255, 255},
      {12, 255, 85, 85},
      {13, 255, 85, 255},
      {14, 255, 255, 85},
      {15, 255, 255, 255},
      // Greys, 6-bit 0, 14, 56, 63.
      {16, 0, 0, 0},
      {20, 56, 56, 56},
      {30, 226, 226, 226},
      {31, 255, 255, 255},
      // Hue ramps: bright, pale and palest, then dark and darkest.
      {32, 0, 0, 255},
      {37, 255, 0, 190},
      {40, 255, 0, 0},
      {44, 255, 255, 0},
      {55, 0, 64, 255},
      {56, 125, 125, 255},
      {80, 182, 182, 255},
      {104, 0, 0, 113},
      {128, 56, 56, 113},
      {176, 0, 0, 64},
      {247, 44, 48, 64},
      // Black tail.
      {248, 0, 0, 0},
      {255, 0, 0, 0},
  };
  const std::array<Rgb, 256> palette = DefaultPalette();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(palette[e.index].red, e.red);
    EXPECT_EQ(palette[e.index].green, e.green);
    EXPECT_EQ(palette[e.index].blue, e.blue);
  }
}

TEST_F(TextScreenTest, PollKeyGivesOneOrTwoCharactersPerKey) {
  // Extended keys come out as the byte 0xFF and a second character, here K for the left arrow and
  // code 59, a semicolon, for F1. The plain code 255 yields 0xFF alone, so the length of the
  // string tells the two apart.
  const std::vector<std::pair<int32_t, std::string>> keys = {
      {'a', "a"},           {' ', " "},
      {27, "\x1b"},         {13, "\r"},
      {0x84, "\x84"},       {255, "\xff"},
      {kKeyLeft, "\xffK"},  {ExtendedKeyCode(59), "\xff;"},  // F1
      {kKeyClose, "\xffk"},
  };
  // All nine keys are queued before the first poll; they fit in the queue, which keeps fifteen.
  for (const auto& [code, text] : keys) screen_.QueueKey(code);
  for (const auto& [code, text] : keys) EXPECT_EQ(screen_.PollKey(), text) << code;
  EXPECT_EQ(screen_.PollKey(), "");
}

TEST_F(TextScreenTest, KeyQueueKeepsTheFifteenNewestKeys) {
  for (int count : {15, 16, 40}) {
    SCOPED_TRACE(count);
    for (int key = 0; key < count; ++key) screen_.QueueKey('A' + key);
    std::string taken;
    // An empty string means that no key is left. Draining the queue here also lets the next count
    // start from an empty one.
    for (std::string key = screen_.PollKey(); !key.empty(); key = screen_.PollKey()) taken += key;
    std::string newest;
    // With 16 keys the first one, A, is dropped and B to P remain; the order in which they were
    // queued is kept.
    for (int key = count - 15; key < count; ++key) newest.push_back(static_cast<char>('A' + key));
    EXPECT_EQ(taken, newest);
  }
}

TEST_F(TextScreenTest, ListenerAndBeeperRunWithoutTheLock) {
  std::string heard;
  // Both hooks call back into the screen, which would deadlock under the lock.
  screen_.SetKeyListener([&] { heard += screen_.PollKey(); });
  int beeps = 0;
  // The cursor is on row 0 during this print, so each bell adds 1.
  const ScreenListeners listeners(screen_, nullptr, [&] { beeps += CursorRow(screen_) + 1; });
  screen_.QueueKey('k');
  screen_.QueueKey('x');
  screen_.PrintText("a\a\ab");
  EXPECT_EQ(heard, "kx");
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(Rows()[0], "ab");
}

// What a print leaves on the screen, beyond the pixels: the cells, the
// cursor, the colour in force, the print column and the scrolls.
struct PrintedState {
  // A copy of the cells, so that two screens can be compared after their locks are released.
  std::vector<Cell> cells;
  int cursor_row, cursor_column;
  uint8_t foreground;
  int32_t print_column;
  uint32_t scroll_count;
  bool pending_scroll;
  bool operator==(const PrintedState&) const = default;
};

PrintedState StateOf(const TextScreen& screen) {
  PrintedState printed;
  TextScreenInspector::Inspect(screen, [&](const ScreenState& state) {
    printed = {{state.Cells().begin(), state.Cells().end()},
               state.cursor_row,
               state.cursor_column,
               state.foreground,
               state.print_column,
               state.scroll_count,
               state.pending_scroll};
  });
  return printed;
}

// The writer gathers the runs and colours of a view and draws them at once:
// the screen must end as the same prints one by one would leave it, across
// runs and colours that wrap, scroll, fill the bottom-right cell, overflow
// what the writer gathers, and a colour set after the last run.
TEST_F(TextScreenTest, PrintAllLeavesTheScreenAsPrintsOneByOneWould) {
  using Colour = std::function<void(int32_t)>;
  struct Case {
    const char* name;
    // The colour is set through a function of its own because the same script runs on a TextScreen
    // and on a ScreenWriter, both seen here only as a PrintDevice.
    std::function<void(PrintDevice&, const Colour&)> print;
  };
  const std::vector<Case> cases = {
      {"fields, zones and a wrapped run",
       [](PrintDevice& device, const Colour& colour) {
         colour(12);
         WriteText(device, "Token", Separator::NextZone);
         colour(-1);
         WriteInt32(device, 42, Separator::LineBreak);
         colour(3);
         WriteText(device, std::string(150, 'x') + "\a", Separator::None);
       }},
      {"controls in many colours, scrolling",
       [](PrintDevice& device, const Colour& colour) {
         for (int line = 0; line < 60; ++line) {
           // Every seventh line passes -1 and so keeps the colour left by the line before it.
           colour(line % 7 == 0 ? -1 : line);
           WriteText(device, "a\tb\bc", Separator::None);
           colour(200 + line);
           WriteText(device, std::string(static_cast<size_t>(line % 5 * 40), '#'),
                     Separator::LineBreak);
         }
         // No run follows this colour, but it must still be in force afterwards, which the
         // comparison of the foreground detects.
         colour(9);
       }},
      {"the bottom-right cell, then a colour change",
       [](PrintDevice& device, const Colour& colour) {
         colour(4);
         // One character for each of the 3700 cells leaves a scroll pending across the colour
         // change; the g must then scroll before it is drawn.
         WriteText(device, std::string(37 * 100, 'f'), Separator::None);
         colour(5);
         WriteText(device, "g", Separator::None);
       }},
      {"more than the writer gathers, short runs and one long",
       [](PrintDevice& device, const Colour& colour) {
         for (int run = 0; run < 5000; ++run) {
           colour(run % 16);
           WriteText(device, run % 13 == 0 ? "\r\n" : "ab", Separator::None);
         }
         colour(6);
         WriteText(device, std::string(20000, 'L') + "\a", Separator::None);
         WriteText(device, "end", Separator::LineBreak);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen one_by_one;
    int expected_beeps = 0;
    const ScreenListeners counted(one_by_one, nullptr, [&expected_beeps] { ++expected_beeps; });
    c.print(one_by_one, [&one_by_one](int32_t colour) { one_by_one.SetForeground(colour); });

    TextScreen gathered;
    int changes = 0;
    int beeps = 0;
    // The beeper reads the screen, which it could not under the lock.
    const ScreenListeners listeners(
        gathered, [&changes] { ++changes; }, [&] { beeps += CursorRow(gathered) >= 0 ? 1 : 0; });
    gathered.PrintAll([&](ScreenWriter& writer) {
      c.print(writer, [&writer](int32_t colour) { writer.SetForeground(colour); });
    });
    EXPECT_TRUE(StateOf(gathered) == StateOf(one_by_one));
    // The whole script is one change to the listener, however many runs it holds.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(beeps, expected_beeps);
  }
}

// A long print that scrolls the screen away is drawn only from where its
// last 37 scrolls begin; it must leave the screen, the scrolls and the beeps
// as the same bytes printed one by one do.
TEST_F(TextScreenTest, LongPrintEndsAsItsBytesPrintedOneByOne) {
  const auto repeated = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  // The cases vary where the scrolls fall. In the first, the bells ring long before the last 37
  // scrolls, in the part that is not drawn, and must still be heard. In the last, the cursor
  // starts on row 1, so 35 of the 50 line feeds reach row 36 and only 15 scroll, too few to push
  // the screen's old rows all away.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"lines with beeps, tabs and backspaces early on",
       "\a\a" + repeated("ab\tcd\b\be\r\n", 700) + repeated("line\r\n", 60)},
      {"one run of glyphs wrapping, ending in the bottom-right cell",
       std::string(100 * 37 * 3, 'w')},
      {"full rows at the bottom, each line feed scrolling twice",
       repeated(std::string(100, 'r') + "\n", 90)},
      {"long but never scrolling", repeated("x\r", 4000) + "\a"},
      {"fewer scrolls than rows", repeated("y\r", 4000) + repeated("\n", 50)},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    int beeps_at_once = 0;
    TextScreen at_once;
    // Text already on the screen and a cursor on row 1 show whether earlier contents are kept or
    // scrolled off correctly.
    at_once.PrintText("before\r\n");
    const ScreenListeners heard_at_once(at_once, nullptr, [&] { ++beeps_at_once; });
    at_once.PrintText(text);

    int beeps_one_by_one = 0;
    TextScreen one_by_one;
    one_by_one.PrintText("before\r\n");
    const ScreenListeners heard_one_by_one(one_by_one, nullptr, [&] { ++beeps_one_by_one; });
    for (const char byte : text) one_by_one.PrintText(std::string(1, byte));

    EXPECT_TRUE(StateOf(at_once) == StateOf(one_by_one));
    EXPECT_EQ(beeps_at_once, beeps_one_by_one);
  }
}

// A view hands over a line of bytes each in its own colour; it must print
// as its bytes one by one with their colours set, whether it fits in what
// the writer has left, overflows it, or is longer than all it gathers.
TEST_F(TextScreenTest, ColouredRunPrintsAsItsBytesEachInItsColour) {
  for (const size_t gathered_before : {size_t{0}, size_t{8000}}) {
    for (const size_t length : {size_t{300}, size_t{9000}}) {
      SCOPED_TRACE(std::to_string(gathered_before) + " gathered, " + std::to_string(length));
      std::string bytes;
      std::vector<uint8_t> colours;
      for (size_t i = 0; i < length; ++i) {
        // The literal has nine characters, so index 9 picks its closing zero byte, which prints as
        // a glyph. The run thus mixes glyphs with tabs, line breaks and bells.
        bytes.push_back("ab\tc\r\n\a d"[i % 10]);
        // Steps of 7 modulo 256 give neighbouring bytes different colours and run through all 256
        // before repeating: byte 37 gets 259 - 256 = 3.
        colours.push_back(static_cast<uint8_t>(i * 7 % 256));
      }
      const std::string before(gathered_before, 'p');

      TextScreen one_by_one;
      one_by_one.SetForeground(3);
      WriteText(one_by_one, before, Separator::None);
      for (size_t i = 0; i < length; ++i) {
        one_by_one.SetForeground(colours[i]);
        WriteText(one_by_one, bytes.substr(i, 1), Separator::None);
      }

      TextScreen gathered;
      gathered.PrintAll([&](ScreenWriter& writer) {
        writer.SetForeground(3);
        WriteText(writer, before, Separator::None);
        // Afterwards the colour of the last byte must be in force, as it is after the single
        // prints; for 300 bytes that is 299 * 7 modulo 256 = 45.
        writer.WriteColouredRun(bytes, colours);
      });
      EXPECT_TRUE(StateOf(gathered) == StateOf(one_by_one));
    }
  }
}

TEST_F(TextScreenTest, PrintColumnIsKeptByTheCallerNotByPrinting) {
  EXPECT_EQ(screen_.LineWidth(), 100);
  screen_.SetPrintColumn(42);
  PrintDevice& device = screen_;
  // Printing moves the cursor to row 1 but leaves the print column at 42, even across a line
  // break; code that prints in zones has to update it itself.
  device.WriteRun("abc\r\n");
  EXPECT_EQ(device.PrintColumn(), 42);
  EXPECT_EQ(Rows()[0], "abc");
  EXPECT_EQ(CursorRow(screen_), 1);
}

}  // namespace
