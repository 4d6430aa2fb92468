#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "screen/print_device.h"

struct Rgb {
  uint8_t red, green, blue;
};

struct Cell {
  uint8_t code = ' ';
  uint8_t foreground = 15;
  uint8_t background = 0;
};

// Everything the presenters show, guarded by TextScreen's lock.
struct ScreenState {
  static constexpr int kColumns = 100;
  static constexpr int kRows = 37;
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  // Text rows 0 to 36, plus band 37 for pixel rows 592 to 599.
  static constexpr int kBands = kRows + 1;
  static constexpr int kKeyRing = 16;

  std::array<uint8_t, kWidth * kHeight> surface{};  // palette indices
  std::array<Rgb, 256> palette{};
  std::array<Cell, kColumns * kRows> cells{};
  // Bands whose pixels changed since a presenter last took them.
  std::array<bool, kBands> dirty_bands{};
  int cursor_row = 0;
  int cursor_column = 0;
  uint8_t foreground = 15;
  uint8_t background = 0;
  int32_t print_column = 0;
  bool pending_scroll = false;
  // KeyQueue: a ring of 16 that holds at most 15 keys.
  std::array<int32_t, kKeyRing> key_ring{};
  int key_head = 0;
  int key_tail = 0;
};

// The colour text screen of 100 x 37 cells on an 800 x 600 surface, with
// its key queue and line editor. Platform-free: a presenter (the window or
// the terminal) shows the state and feeds keys in.
class TextScreen : public PrintDevice {
 public:
  TextScreen();  // as OpenTextScreen leaves it: blank, cursor home, colours 15 on 0

  void ClearScreen();
  void SetForeground(int32_t colour);
  void PrintText(std::string_view text);
  // The line editor; waits for keys, returns the typed text without Enter.
  std::string ReadLine();
  // The oldest queued key as 0, 1 or 2 characters; never waits.
  std::string PollKey();

  void WriteRun(std::string_view bytes) override { PrintText(bytes); }
  int32_t PrintColumn() const override;
  void SetPrintColumn(int32_t column) override;
  int32_t LineWidth() const override { return ScreenState::kColumns; }

  // Presenter side. QueueKey appends a key code, dropping the oldest key
  // when 15 already wait, and then calls the key listener.
  void QueueKey(int32_t code);
  // Called after every queued key, on the presenter's thread, without the lock.
  void SetKeyListener(std::function<void()> listener);
  // Sounds the 1000 Hz, 250 ms beep; must return at once.
  void SetBeeper(std::function<void()> beeper);
  // Runs `visit` with the lock held.
  void WithState(const std::function<void(ScreenState&)>& visit);

  // Test helpers: the characters of a row, a cell, the cursor.
  std::string RowText(int row) const;
  Cell CellAt(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;

 private:
  mutable std::mutex lock_;
  std::condition_variable key_arrived_;
  ScreenState state_;
  std::function<void()> key_listener_;
  std::function<void()> beeper_;
};
