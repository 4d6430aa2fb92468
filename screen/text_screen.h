#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "screen/print/print_device.h"
#include "screen/screen_state.h"

namespace screen {

class ScreenWriter;

// The colour text screen of 100 x 37 cells on an 800 x 600 surface, with
// its key queue and line editor. Platform-free: a presenter (the window or
// the terminal) shows the state and feeds keys in.
class TextScreen : public print::PrintDevice {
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

  // Runs `print` with the lock held throughout, on a writer that prints and
  // sets colours as the screen does without taking the lock for each run:
  // for a view that prints thousands of short runs. `print` must not call
  // the screen itself; the beeps it prints sound after the lock is released.
  void PrintAll(const std::function<void(ScreenWriter&)>& print);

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
  // Runs `visit` with the lock held on the picture of the screen, whose
  // changed bands it hands over and forgets; the next change calls the
  // change listener again. `visit` copies what it needs and must not call
  // back into the screen: drawing happens after the lock is released.
  void Present(const std::function<void(const ScreenPicture&)>& visit);

 private:
  friend class ScreenListeners;
  // Reads the state for the tests' inspection of the screen.
  friend class TextScreenInspector;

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

// The screen inside PrintAll: SetForeground and the print device as the
// screen's own, on its state while the lock is held. The runs are gathered,
// each byte with its colour, and drawn together: drawing is the same whatever
// the runs' boundaries, so the cells, the cursor and the colour in force come
// out as the runs drawn one by one would leave them, for a fraction of the
// cost of thousands of short runs. The print column follows each run at once.
class ScreenWriter final : public print::PrintDevice {
 public:
  explicit ScreenWriter(ScreenState& state) : state_(state), foreground_(state.foreground) {}

  void SetForeground(int32_t colour) {
    if (colour >= 0) foreground_ = static_cast<uint8_t>(colour & 0xFF);
  }
  void WriteRun(std::string_view bytes) override {
    if (bytes.empty()) return;  // changes nothing, not even a pending scroll
    if (bytes.size() > kRoom - gathered_) {
      WriteLongRun(bytes);
      return;
    }
    char* const to = room_->bytes.data() + gathered_;
    uint8_t* const colours = room_->colours.data() + gathered_;
    if (bytes.size() > kShortRun) {
      std::memcpy(to, bytes.data(), bytes.size());
      std::memset(colours, foreground_, bytes.size());
    } else {
      for (size_t i = 0; i < bytes.size(); ++i) {
        to[i] = bytes[i];
        colours[i] = foreground_;
      }
    }
    gathered_ += bytes.size();
  }
  void WriteTrackedRun(std::string_view bytes) override {
    WriteRun(bytes);
    state_.print_column = print::ColumnAfterRun(state_.print_column, bytes, LineWidth());
  }
  int32_t PrintColumn() const override { return state_.print_column; }
  void SetPrintColumn(int32_t column) override { state_.print_column = column; }
  int32_t LineWidth() const override { return ScreenState::kColumns; }

  // The colour for the bytes that follow.
  uint8_t Foreground() const { return foreground_; }
  // Byte i in colours[i] (as many colours as bytes), as runs of one colour
  // each, printed after setting their colour, would leave the screen; the
  // print column follows and the last colour stays in force.
  void WriteColouredRun(std::string_view bytes, std::span<const uint8_t> colours);

  // Draws what is gathered and sets the colour in force; PrintAll calls it
  // before it reads Beeps() and Printed().
  void Finish();
  int Beeps() const { return beeps_; }
  bool Printed() const { return printed_; }

 private:
  // Draws what is gathered.
  void Draw();
  // A run that does not fit in what is left of the room.
  void WriteLongRun(std::string_view bytes);

  // Most runs are this short or shorter: a loop beats a call of memcpy and memset.
  static constexpr size_t kShortRun = 16;
  // Bytes gathered up to the room are drawn together: room for the third
  // of a full pulse sequence, most of which a long print does not draw
  // (screen/screen_printer.h).
  static constexpr size_t kRoom = 32768;
  struct Room {
    std::array<char, kRoom> bytes;
    std::array<uint8_t, kRoom> colours;  // one for each gathered byte
  };

  ScreenState& state_;
  // On the heap, not on the stack of the thread that prints; left
  // uninitialised, as only what is gathered is read.
  std::unique_ptr<Room> room_ = std::make_unique_for_overwrite<Room>();
  size_t gathered_ = 0;
  uint8_t foreground_;  // for the next bytes gathered
  int beeps_ = 0;
  bool printed_ = false;
};

// The listeners of the presenter that shows a screen, set for as long as
// this lives. `changed` is called with the screen's lock held at the first
// change of what the screen shows (its cells, its cursor) after the
// listeners were set or the picture was last taken with Present, so that a
// presenter can sleep until there is something to show; it must return at
// once and must not call back into the screen. `beep` sounds the 1000 Hz,
// 250 ms beep; it is called without the lock and must return at once.
class ScreenListeners {
 public:
  ScreenListeners(TextScreen& screen, std::function<void()> changed, std::function<void()> beep);
  ~ScreenListeners();
  ScreenListeners(const ScreenListeners&) = delete;
  ScreenListeners& operator=(const ScreenListeners&) = delete;

 private:
  TextScreen& screen_;
};

}  // namespace screen
