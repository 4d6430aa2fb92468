#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "screen/screen_state.h"
#include "screen/text_screen.h"

namespace screen {

// What the tests read of a TextScreen beside what the program can: its
// whole state, under the screen's lock.
class TextScreenInspector {
 public:
  // Runs `visit` with the lock held; `visit` must not call back into the screen.
  static void Inspect(const TextScreen& screen,
                      const std::function<void(const ScreenState&)>& visit) {
    std::lock_guard guard(screen.lock_);
    visit(*screen.state_);
  }
  // The same with the state writable, for a test that sets up a state.
  static void WithState(TextScreen& screen, const std::function<void(ScreenState&)>& visit) {
    std::lock_guard guard(screen.lock_);
    visit(*screen.state_);
  }
};

// The characters of one row.
inline std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  TextScreenInspector::Inspect(screen, [&](const ScreenState& state) {
    for (int column = 0; column < ScreenState::kColumns; ++column) {
      text.push_back(static_cast<char>(state.Cells()[row * ScreenState::kColumns + column].code));
    }
  });
  return text;
}

inline Cell CellAt(const TextScreen& screen, int row, int column) {
  Cell cell;
  TextScreenInspector::Inspect(screen, [&](const ScreenState& state) {
    cell = state.Cells()[row * ScreenState::kColumns + column];
  });
  return cell;
}

inline int CursorRow(const TextScreen& screen) {
  int row = 0;
  TextScreenInspector::Inspect(screen, [&](const ScreenState& state) { row = state.cursor_row; });
  return row;
}

inline int CursorColumn(const TextScreen& screen) {
  int column = 0;
  TextScreenInspector::Inspect(screen,
                               [&](const ScreenState& state) { column = state.cursor_column; });
  return column;
}

}  // namespace screen
