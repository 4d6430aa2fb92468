#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "screen/bios_keys.h"
#include "screen/key_queue.h"
#include "screen/screen_printer.h"
#include "screen/tests/support/screen_rows.h"
#include "screen/tests/support/text_screen_inspector.h"
#include "screen/text_screen.h"

namespace {

using namespace screen;

// Keys written as text: plain characters stand for themselves, names in
// angle brackets for the other keys.
std::vector<int32_t> Keys(const std::string& typed) {
  static const std::map<std::string, int32_t> kNamed = {
      {"Left", kKeyLeft},
      {"Right", kKeyRight},
      {"Home", kKeyHome},
      {"End", kKeyEnd},
      {"Up", kKeyUp},
      {"Down", kKeyDown},
      {"Del", kKeyDelete},
      {"BS", 8},
      {"Tab", 9},
      {"Esc", 27},
      {"Enter", 13},
      {"LF", 10},
      {"Bell", 7},
      {"Ctrl-A", 1},
      {"F1", ExtendedKeyCode(59)},
      {"Close", kKeyClose},
  };
  std::vector<int32_t> keys;
  for (size_t at = 0; at < typed.size(); ++at) {
    if (typed[at] == '<') {
      const size_t end = typed.find('>', at);
      keys.push_back(kNamed.at(typed.substr(at + 1, end - at - 1)));
      at = end;
    } else {
      keys.push_back(static_cast<uint8_t>(typed[at]));
    }
  }
  return keys;
}

// A screen with a prompt printed, as the caller leaves it before ReadLine,
// and an editor that starts after the prompt.
class EditedScreen {
 public:
  explicit EditedScreen(const std::string& before_prompt) : state_(MakeState(before_prompt)) {}

  // Hands the keys to the editor; returns the beeps they made.
  int Type(const std::string& keys) {
    int beeps = 0;
    for (int32_t key : Keys(keys)) {
      const LineEditor::Step step = editor_.HandleKey(*state_, key);
      finished_ = step.finished;
      beeps += step.beeps;
    }
    return beeps;
  }

  ScreenState& state() { return *state_; }
  const std::string& text() const { return editor_.Text(); }
  bool finished() const { return finished_; }

 private:
  static std::unique_ptr<ScreenState> MakeState(const std::string& before_prompt) {
    auto state = std::make_unique<ScreenState>();
    ClearState(*state);
    PrintOnState(*state, before_prompt + "> ");
    state->print_column = state->cursor_column;  // as the print forms keep it
    return state;
  }

  std::unique_ptr<ScreenState> state_;
  LineEditor editor_{*state_};
  bool finished_ = false;
};

struct EditCase {
  const char* name;
  std::string keys;
  std::string text;
  std::string row0;  // the prompt "> " stands before the text
  std::string row1;
  int cursor_row;
  int cursor_column;
  int beeps;
};

TEST(LineEditorTest, KeysEditTheTextAndTheScreenFollows) {
  const std::string x150(150, 'x');
  const std::vector<EditCase> cases = {
      {"characters are inserted", "abc", "abc", "> abc", "", 0, 5, 0},
      {"code 255 is a character", "\x80\xff", "\x80\xff", "> \x80\xff", "", 0, 4, 0},
      {"insertion reprints the rest", "ac<Left>b", "abc", "> abc", "", 0, 4, 0},
      {"tab pads the text position to a multiple of 8", "abc<Tab>x", "abc     x", "> abc     x", "",
       0, 11, 0},
      {"tab at a multiple of 8 inserts eight blanks", "<Tab>", "        ", ">", "", 0, 10, 0},
      {"backspace deletes left of the position", "abc<BS>", "ab", "> ab", "", 0, 4, 0},
      {"backspace inside the text", "abc<Left><BS>", "ac", "> ac", "", 0, 3, 0},
      {"backspace on an empty line does nothing", "<BS>", "", ">", "", 0, 2, 0},
      {"delete at the end beeps", "ab<Del>", "ab", "> ab", "", 0, 4, 1},
      {"delete under the position", "abc<Home><Del>", "bc", "> bc", "", 0, 2, 0},
      {"escape clears the text", "abc<Esc>", "", ">", "", 0, 2, 0},
      {"typing goes on after escape", "abc<Esc>d", "d", "> d", "", 0, 3, 0},
      {"left stops at 0", "ab<Home><Left>", "ab", "> ab", "", 0, 2, 0},
      {"right stops at the end", "ab<Right>", "ab", "> ab", "", 0, 4, 0},
      {"right inside the text", "abc<Home><Right>", "abc", "> abc", "", 0, 3, 0},
      {"end", "abc<Home><End>", "abc", "> abc", "", 0, 5, 0},
      {"up moves 100 back", x150 + "<Up>", x150, "> " + x150.substr(0, 98), x150.substr(98), 0, 52,
       0},
      {"up needs 100 before the position", x150 + "<Up><Up>", x150, "> " + x150.substr(0, 98),
       x150.substr(98), 0, 52, 0},
      {"down moves 100 on", x150 + "<Up><Down>", x150, "> " + x150.substr(0, 98), x150.substr(98),
       1, 52, 0},
      {"down needs 100 after the position", x150 + "<Up><Right><Down>", x150,
       "> " + x150.substr(0, 98), x150.substr(98), 0, 53, 0},
      {"other keys are ignored", "a<F1><Close><Bell><Ctrl-A>b", "ab", "> ab", "", 0, 4, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditedScreen screen("");
    EXPECT_EQ(screen.Type(c.keys), c.beeps);
    EXPECT_FALSE(screen.finished());
    EXPECT_EQ(screen.text(), c.text);
    EXPECT_EQ(TrimmedRow(screen.state(), 0), c.row0);
    EXPECT_EQ(TrimmedRow(screen.state(), 1), c.row1);
    EXPECT_EQ(screen.state().cursor_row, c.cursor_row);
    EXPECT_EQ(screen.state().cursor_column, c.cursor_column);
    EXPECT_EQ(screen.state().print_column, c.cursor_column);
  }
}

// Rows 0 to 35 labelled "row N", so the prompt stands on the bottom row.
std::string LabelledRows() {
  std::string rows;
  for (int row = 0; row < ScreenState::kRows - 1; ++row) {
    rows += "row " + std::to_string(row) + "\r\n";
  }
  return rows;
}

TEST(LineEditorTest, TextReachingPastTheBottomRightScrollsAndEditingFollows) {
  EditedScreen screen(LabelledRows());
  screen.Type(std::string(98, 'a'));  // ends in the bottom-right cell
  EXPECT_EQ(TrimmedRow(screen.state(), 0), "row 0");
  screen.Type("b");  // scrolls
  screen.Type("<Home>Q<Enter>");
  EXPECT_TRUE(screen.finished());
  EXPECT_EQ(screen.text(), "Q" + std::string(98, 'a') + "b");
  const std::vector<std::string> rows = TrimmedRows(screen.state());
  EXPECT_EQ(rows[0], "row 1");
  EXPECT_EQ(rows[35], "> Q" + std::string(97, 'a'));
  EXPECT_EQ(rows[36], "ab");
  EXPECT_EQ(screen.state().cursor_row, 36);
  EXPECT_EQ(screen.state().cursor_column, 2);
}

TEST(LineEditorTest, TextEndingInTheBottomRightCellScrollsOnlyWithTheNextPrint) {
  EditedScreen screen(LabelledRows());
  screen.Type(std::string(98, 'a') + "<Left><Right><Enter>");
  EXPECT_EQ(screen.text(), std::string(98, 'a'));
  EXPECT_EQ(TrimmedRow(screen.state(), 0), "row 0");
  EXPECT_EQ(screen.state().cursor_row, 36);
  EXPECT_EQ(screen.state().cursor_column, 99);
  EXPECT_EQ(screen.state().print_column, 0);  // the next character lands in column 0
  PrintOnState(screen.state(), "\r\nok");
  const std::vector<std::string> rows = TrimmedRows(screen.state());
  EXPECT_EQ(rows[34], "> " + std::string(98, 'a'));
  EXPECT_EQ(rows[35], "");
  EXPECT_EQ(rows[36], "ok");
}

TEST(LineEditorTest, TextLongerThanTheScreenStaysInPlaceWhenEditedAtItsStart) {
  // The start of the text scrolls off the top; editing there must still
  // show every row on screen as the text lays it out.
  std::string typed;
  for (int i = 0; i < 4000; ++i) typed += static_cast<char>('a' + i % 26);
  EditedScreen screen("");
  screen.Type(typed + "<Home><Del><End>Z");
  const std::string text = typed.substr(1) + "Z";
  EXPECT_EQ(screen.text(), text);
  // From column 2 of row 0, 4000 characters reach row 40: four rows have gone.
  const std::vector<std::string> rows = TrimmedRows(screen.state());
  for (int row = 0; row < ScreenState::kRows; ++row) {
    EXPECT_EQ(rows[row], text.substr((row + 4) * 100 - 2, 100)) << "row " << row;
  }
  EXPECT_EQ(screen.state().cursor_row, 36);
  EXPECT_EQ(screen.state().cursor_column, 2);
}

class ReadLineTest : public ::testing::Test {
 protected:
  void Type(const std::string& keys) {
    for (int32_t key : Keys(keys)) screen_.QueueKey(key);
  }

  bool QueueEmpty() {
    bool empty = false;
    TextScreenInspector::WithState(screen_,
                                   [&](ScreenState& state) { empty = state.keys.Empty(); });
    return empty;
  }

  TextScreen screen_;
};

TEST_F(ReadLineTest, EnterOrLineFeedEndsWithTheCursorAfterTheText) {
  for (const char* end : {"<Enter>", "<LF>"}) {
    SCOPED_TRACE(end);
    screen_.ClearScreen();
    screen_.PrintText("Port ");
    Type(std::string("1234<Home>") + end + "r");
    EXPECT_EQ(screen_.ReadLine(), "1234");
    EXPECT_EQ(RowText(screen_, 0).substr(0, 10), "Port 1234 ");
    EXPECT_EQ(CursorColumn(screen_), 9);
    EXPECT_EQ(screen_.PrintColumn(), 9);
    EXPECT_EQ(screen_.PollKey(), "r");  // keys after the end stay queued
  }
}

TEST_F(ReadLineTest, DeleteAtTheEndSoundsTheBeeper) {
  int beeps = 0;
  const ScreenListeners listeners(screen_, nullptr, [&] { ++beeps; });
  Type("7<Del><Left><Del><Del><Enter>");
  EXPECT_EQ(screen_.ReadLine(), "");
  EXPECT_EQ(beeps, 2);
}

TEST_F(ReadLineTest, WaitsForKeysQueuedLater) {
  std::future<std::string> line =
      std::async(std::launch::async, [this] { return screen_.ReadLine(); });
  Type("4");
  // Once the editor has taken the first key it waits for the next ones.
  while (!QueueEmpty()) std::this_thread::yield();
  Type("2<Enter>");
  EXPECT_EQ(line.get(), "42");
}

}  // namespace
