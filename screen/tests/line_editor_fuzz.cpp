// The line editor against a model of what it must show. The model keeps the
// text and the position by the editing rules, and lays the text out on an
// endless sheet of rows from the cell where editing began; the screen is the
// window of 37 rows at the bottom of what has been printed so far. After
// every key the screen's cells, cursor and print column must be the model's.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "screen/bios_keys.h"
#include "screen/key_queue.h"
#include "screen/line_editor.h"
#include "screen/screen_printer.h"

namespace {

using namespace screen;

constexpr int64_t kColumns = ScreenState::kColumns;
constexpr int64_t kCells = kColumns * ScreenState::kRows;

// Names the line of the check that failed, then fails the input.
void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check on line %d failed\n", line);
  std::abort();
}

// The editing rules on a plain text and position.
class ModelEditor {
 public:
  explicit ModelEditor(int64_t start_cell) : start_cell_(start_cell) {}

  void Key(int32_t code) {
    if (code >= 32 && code <= 255) {
      Insert(std::string(1, static_cast<char>(code)));
    } else if (code == 9) {
      Insert(std::string(8 - position_ % 8, ' '));
    } else if (code == 8 && position_ > 0) {
      text_.erase(--position_, 1);
    } else if (code == kKeyDelete && position_ < text_.size()) {
      text_.erase(position_, 1);
    } else if (code == 27) {
      text_.clear();
      position_ = 0;
    } else if (code == kKeyLeft && position_ > 0) {
      --position_;
    } else if (code == kKeyRight && position_ < text_.size()) {
      ++position_;
    } else if (code == kKeyHome) {
      position_ = 0;
    } else if (code == kKeyEnd || code == 13) {
      position_ = text_.size();
    } else if (code == kKeyUp && position_ >= 100) {
      position_ -= 100;
    } else if (code == kKeyDown && position_ + 100 <= text_.size()) {
      position_ += 100;
    }
    longest_ = std::max(longest_, text_.size());
  }

  const std::string& Text() const { return text_; }

  // Rows the screen has moved up: a character that would go below the
  // bottom-right cell scrolls by a row; one that fills that cell does not.
  int64_t Scrolls() const {
    const int64_t beyond = start_cell_ + static_cast<int64_t>(longest_) - kCells;
    return beyond <= 0 ? 0 : (beyond + kColumns - 1) / kColumns;
  }

  // What the sheet holds at `cell`, counted from the top of the first screen:
  // the text, blanks where a longer text stood, and elsewhere what was there.
  uint8_t SheetAt(int64_t cell, const std::vector<uint8_t>& before) const {
    const int64_t offset = cell - start_cell_;
    if (offset >= 0 && offset < static_cast<int64_t>(text_.size())) {
      return static_cast<uint8_t>(text_[static_cast<size_t>(offset)]);
    }
    if (offset >= 0 && offset < static_cast<int64_t>(longest_)) return ' ';
    return cell < kCells ? before[static_cast<size_t>(cell)] : ' ';
  }

  // The cursor's cell on the screen; the cell after the bottom-right one
  // stands for the scroll that the next character makes.
  int64_t CursorCell() const {
    return start_cell_ + static_cast<int64_t>(position_) - Scrolls() * kColumns;
  }

 private:
  void Insert(const std::string& characters) {
    text_.insert(position_, characters);
    position_ += characters.size();
  }

  int64_t start_cell_;
  std::string text_;
  size_t position_ = 0;
  size_t longest_ = 0;
};

void CheckScreen(const ScreenState& state, const ModelEditor& model,
                 const std::vector<uint8_t>& before) {
  const int64_t top = model.Scrolls() * kColumns;
  for (int64_t cell = 0; cell < kCells; ++cell) {
    Check(state.Cells()[static_cast<size_t>(cell)].code == model.SheetAt(top + cell, before));
  }
  const int64_t cursor = model.CursorCell();
  const int64_t column = (cursor % kColumns + kColumns) % kColumns;
  Check(state.print_column == column);
  Check(state.pending_scroll == (cursor == kCells));
  if (cursor == kCells) {
    Check(state.cursor_row == ScreenState::kRows - 1 && state.cursor_column == kColumns - 1);
  } else {
    // A cell that has scrolled off the top is shown in the top row.
    Check(state.cursor_row == std::max<int64_t>(cursor, 0) / kColumns);
    Check(state.cursor_column == column);
  }
}

constexpr int32_t kKeys[] = {
    kKeyLeft, kKeyRight,           kKeyHome,  kKeyEnd, kKeyUp, kKeyDown, kKeyDelete, 8, 27,
    9,        ExtendedKeyCode(59), kKeyClose, 7};
constexpr uint8_t kBurst = 253;
constexpr uint8_t kEnter = 254;
constexpr int kMostKeys = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto state = std::make_unique<ScreenState>();
  FuzzedDataProvider input(data, size);
  ClearState(*state);
  // A screen full of text that the editor must leave alone; its last cell
  // filled, so the scroll is pending.
  std::vector<uint8_t> before(kCells);
  for (int64_t cell = 0; cell < kCells; ++cell) before[cell] = static_cast<uint8_t>(33 + cell % 90);
  PrintOnState(*state, std::string(before.begin(), before.end()));
  const int64_t start = input.ConsumeIntegralInRange<int64_t>(0, kCells);
  state->print_column = static_cast<int32_t>(start % kColumns);  // as the print forms keep it
  if (start < kCells) {
    state->pending_scroll = false;
    state->cursor_row = static_cast<int>(start / kColumns);
    state->cursor_column = static_cast<int>(start % kColumns);
  }
  LineEditor editor(*state);
  ModelEditor model(start);
  for (int keys = 0; keys < kMostKeys && input.remaining_bytes() > 0; ++keys) {
    const uint8_t choice = input.ConsumeIntegral<uint8_t>();
    std::vector<int32_t> codes;
    if (choice < std::size(kKeys)) {
      codes.push_back(kKeys[choice]);
    } else if (choice == kBurst) {
      // Long lines come quicker with many characters at once.
      const int count = 16 * (1 + input.ConsumeIntegral<uint8_t>());
      for (int i = 0; i < count; ++i) codes.push_back('a' + i % 26);
    } else {
      codes.push_back(choice == kEnter ? 13 : choice);
    }
    bool finished = false;
    for (const int32_t code : codes) {
      finished = editor.HandleKey(*state, code).finished;
      model.Key(code);
    }
    Check(editor.Text() == model.Text());
    CheckScreen(*state, model, before);
    if (finished) break;
  }
  return 0;
}
