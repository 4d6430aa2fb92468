#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "screen/print/print_device.h"
#include "screen/screen_state.h"

// The colour text screen of 100 x 37 cells on an 800 x 600 surface, with
// its key queue and line editor. Platform-free: a presenter (the window or
// the terminal) shows the state and feeds keys in.
class TextScreen : public PrintDevice {
 public:
  TextScreen();  // as OpenTextScreen leaves it: blank, cursor home, colours 15 on 0
  ~TextScreen() override;

  void ClearScreen();
  // A value of 0 or more sets the foreground to its low 8 bits; a negative
  // value keeps the colour in force.
  void SetForeground(int32_t colour);
  void PrintText(std::string_view text);
  // The line editor; waits for keys, returns the typed text without Enter.
  std::string ReadLine();
  // The oldest queued key as 0, 1 or 2 characters; never waits.
  std::string PollKey();

  void WriteRun(std::string_view bytes) override { PrintText(bytes); }
  // PrintText and the print column's move under one hold of the lock.
  void WriteTrackedRun(std::string_view bytes) override;
  int32_t PrintColumn() const override;
  void SetPrintColumn(int32_t column) override;
  int32_t LineWidth() const override { return ScreenState::kColumns; }

  // Presenter side. QueueKey appends a key code, dropping the oldest key
  // when 15 already wait, and then calls the key listener.
  void QueueKey(int32_t code);
  // Called after every queued key, on the queueing thread, without the lock.
  void SetKeyListener(std::function<void()> listener);
  // Sounds the 1000 Hz, 250 ms beep; must return at once. Called without the lock.
  void SetBeeper(std::function<void()> beeper);
  // Runs `visit` with the lock held; `visit` must not call back into the screen.
  void WithState(const std::function<void(ScreenState&)>& visit);
  // Called with the lock held at the first change of what the screen shows
  // (its cells, its cursor) after the listener was set or the state was last
  // taken with Present, so a presenter can sleep until there is something to
  // show. It must return at once and must not call back into the screen.
  void SetChangeListener(std::function<void()> listener);
  // WithState for the presenter that shows the state: the next change calls
  // the change listener again.
  void Present(const std::function<void(ScreenState&)>& visit);

  // Test helpers: the characters of a row, a cell, the cursor.
  std::string RowText(int row) const;
  Cell CellAt(int row, int column) const;
  int CursorRow() const;
  int CursorColumn() const;

 private:
  // Sounds the beeps a print met; the beeper is looked up only when there are any.
  void Beep(int times) const;
  // With the lock held, after a change of what the screen shows.
  void Changed();

  mutable std::mutex lock_;
  std::condition_variable key_arrived_;
  std::unique_ptr<ScreenState> state_;
  std::function<void()> key_listener_;
  std::function<void()> change_listener_;
  bool change_reported_ = false;
  std::function<void()> beeper_;
};
