#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/screen_copy.h"
#include "screen/screen_state.h"

namespace presenter {

// The terminal's side of the text screen: what the terminal shows now (a
// front buffer of cells, its cursor and its colours), so that each frame
// writes only the cells that changed. A terminal smaller than the grid shows
// the rows and columns that fit, and in one row (the first below the grid
// where there is one, else its last) how large it is and how large it must
// be.
class TerminalRenderer {
 public:
  TerminalRenderer(int rows, int columns);

  // The terminal has a new size: the next frame repaints everything that fits.
  void Resize(int rows, int columns);
  // The escape sequences and UTF-8 text that bring the terminal to `cells`
  // (row by row, screen::ScreenState's grid) with its cursor on the given cell; empty
  // when the terminal already shows all of it.
  std::string Frame(std::span<const screen::Cell> cells, int cursor_row, int cursor_column);
  // The same for a presenter's copy of the screen, taken after every frame:
  // only the rows that changed before its last Take are looked at.
  std::string Frame(const screen::ScreenCopy& copy);

 private:
  std::string Frame(std::span<const screen::Cell> cells, int cursor_row, int cursor_column,
                    const std::function<bool(int row)>& may_differ);
  void Repaint(std::string& out);
  bool TooSmall() const;
  int NoticeRow() const;
  void PaintNotice(std::string& out);
  void PaintCell(std::string& out, int row, int column, const screen::Cell& cell);
  void MoveCursor(std::string& out, int row, int column);
  void PlaceCursor(std::string& out, int row, int column);

  int rows_;
  int columns_;
  bool repaint_ = true;
  std::vector<screen::Cell> front_;
  // Where the terminal's cursor is and which colours are set; -1 for unknown.
  int cursor_row_ = -1;
  int cursor_column_ = -1;
  int foreground_ = -1;
  int background_ = -1;
  enum class Visibility { kUnknown, kShown, kHidden } cursor_visibility_ = Visibility::kUnknown;
};

// The SGR parameter of a palette colour 0 to 15 (taken modulo 16) as a
// foreground or background: the VGA order (1 blue, 4 red) turned into the
// terminal's ANSI order (1 red, 4 blue), 8 to 15 as the bright colours.
int SgrForeground(int colour);
int SgrBackground(int colour);

// "The screen needs 100 x 37 characters, this terminal has 80 x 24: make it
// larger."
std::string SmallTerminalNotice(int rows, int columns);

// The sequence that makes `title` the terminal's title, its control bytes
// (which would end the sequence or start another) shown as '?'.
std::string TitleSequence(std::string_view title);

}  // namespace presenter
