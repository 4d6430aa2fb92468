#include "screen/presenter/terminal_render.h"

#include <algorithm>
#include <array>

#include "screen/cp437.h"

namespace presenter {

using namespace screen;

namespace {

constexpr std::array<int, 8> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// The colours as the terminal can show them, so that cells that look alike compare equal.
Cell Shown(const Cell& cell) {
  return {.code = cell.code,
          .foreground = static_cast<uint8_t>(cell.foreground % 16),
          .background = static_cast<uint8_t>(cell.background % 16)};
}

}  // namespace

int SgrForeground(int colour) {
  const int ansi = kVgaToAnsi[static_cast<size_t>(colour & 7)];
  return ((colour & 8) != 0 ? 90 : 30) + ansi;
}

int SgrBackground(int colour) { return SgrForeground(colour) + 10; }

TerminalRenderer::TerminalRenderer(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      front_(static_cast<size_t>(ScreenState::kRows * ScreenState::kColumns)) {}

void TerminalRenderer::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  repaint_ = true;
}

std::string TerminalRenderer::Frame(std::span<const Cell> cells, int cursor_row,
                                    int cursor_column) {
  return Frame(cells, cursor_row, cursor_column, [](int) { return true; });
}

std::string TerminalRenderer::Frame(const ScreenCopy& copy) {
  return Frame(copy.Cells(), copy.CursorRow(), copy.CursorColumn(),
               [&copy](int row) { return copy.Changed(row); });
}

std::string TerminalRenderer::Frame(std::span<const Cell> cells, int cursor_row, int cursor_column,
                                    const std::function<bool(int row)>& may_differ) {
  std::string out;
  const bool repaint = repaint_;
  if (repaint) {
    Repaint(out);
    if (TooSmall()) PaintNotice(out);
  }
  const int visible_rows = std::min(rows_, ScreenState::kRows);
  const int visible_columns = std::min(columns_, ScreenState::kColumns);
  const int notice_row = TooSmall() ? NoticeRow() : -1;
  for (int row = 0; row < visible_rows; ++row) {
    if (row == notice_row) continue;  // the notice stands there until the size changes
    if (!repaint && !may_differ(row)) continue;
    for (int column = 0; column < visible_columns; ++column) {
      const size_t index = static_cast<size_t>(row * ScreenState::kColumns + column);
      const Cell cell = Shown(cells[index]);
      if (repaint || cell != front_[index]) {
        PaintCell(out, row, column, cell);
        front_[index] = cell;
      }
    }
  }
  PlaceCursor(out, cursor_row, cursor_column);
  return out;
}

// Starts from a known terminal: default attributes, all black (the area
// beyond the grid included), every visible cell to be written.
void TerminalRenderer::Repaint(std::string& out) {
  out += "\x1b[0;40m\x1b[2J";
  repaint_ = false;
  foreground_ = -1;
  background_ = 0;
  cursor_row_ = -1;
  cursor_column_ = -1;
  cursor_visibility_ = Visibility::kUnknown;
}

bool TerminalRenderer::TooSmall() const {
  return rows_ < ScreenState::kRows || columns_ < ScreenState::kColumns;
}

int TerminalRenderer::NoticeRow() const {
  return rows_ > ScreenState::kRows ? ScreenState::kRows : rows_ - 1;
}

// Black on grey over the whole width, so that it stands apart from the screen.
void TerminalRenderer::PaintNotice(std::string& out) {
  std::string notice = SmallTerminalNotice(rows_, columns_);
  notice.resize(static_cast<size_t>(columns_), ' ');
  MoveCursor(out, NoticeRow(), 0);
  out += "\x1b[0;30;47m" + notice;
  foreground_ = -1;
  background_ = -1;
  cursor_column_ = -1;  // in the last column the cursor stays or wraps
}

void TerminalRenderer::PaintCell(std::string& out, int row, int column, const Cell& cell) {
  MoveCursor(out, row, column);
  if (cell.foreground != foreground_ || cell.background != background_) {
    out += "\x1b[" + std::to_string(SgrForeground(cell.foreground)) + ";" +
           std::to_string(SgrBackground(cell.background)) + "m";
    foreground_ = cell.foreground;
    background_ = cell.background;
  }
  AppendUtf8(out, kCp437ToUnicode[cell.code]);
  // In the terminal's last column the cursor does not move on.
  cursor_column_ = column + 1 < columns_ ? column + 1 : -1;
}

void TerminalRenderer::MoveCursor(std::string& out, int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) {
    return;
  }
  // The terminal counts rows and columns from 1.
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  cursor_row_ = row;
  cursor_column_ = column;
}

// Shows the cursor on the model's cursor cell, or hides it when that cell is
// cut off by a small terminal.
void TerminalRenderer::PlaceCursor(std::string& out, int row, int column) {
  const bool visible = row < std::min(rows_, ScreenState::kRows) &&
                       column < std::min(columns_, ScreenState::kColumns);
  if (!visible) {
    if (cursor_visibility_ != Visibility::kHidden) {
      out += "\x1b[?25l";
      cursor_visibility_ = Visibility::kHidden;
    }
    return;
  }
  MoveCursor(out, row, column);
  if (cursor_visibility_ != Visibility::kShown) {
    out += "\x1b[?25h";
    cursor_visibility_ = Visibility::kShown;
  }
}

std::string SmallTerminalNotice(int rows, int columns) {
  return "The screen needs " + std::to_string(ScreenState::kColumns) + " x " +
         std::to_string(ScreenState::kRows) + " characters, this terminal has " +
         std::to_string(columns) + " x " + std::to_string(rows) + ": make it larger.";
}

std::string TitleSequence(std::string_view title) {
  std::string sequence = "\x1b]2;";
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    sequence += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  return sequence + "\a";
}

}  // namespace presenter
