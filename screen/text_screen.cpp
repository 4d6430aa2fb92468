/*
 * Each public call on the screen takes the lock, changes or reads the one shared state, and
 * reports a change to the presenter at most once until Present takes the picture. Beeps and the
 * key listener run after the lock is released, while the change listener runs under it. ReadLine
 * sleeps on a condition variable that QueueKey signals. ScreenWriter works inside PrintAll's hold
 * of the lock, gathering runs in a buffer and drawing them when it fills or at Finish.
 */
#include "screen/text_screen.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "screen/line_editor.h"
#include "screen/screen_printer.h"

namespace screen {

TextScreen::TextScreen() : state_(std::make_unique<ScreenState>()) {
  state_->palette = DefaultPalette();
  ClearState(*state_);
}

TextScreen::~TextScreen() = default;

void TextScreen::ClearScreen() {
  std::lock_guard guard(lock_);
  ClearState(*state_);
  Changed();
}

void TextScreen::SetForeground(int32_t colour) {
  if (colour < 0) return;
  std::lock_guard guard(lock_);
  state_->foreground = static_cast<uint8_t>(colour & 0xFF);
}

void TextScreen::PrintText(std::string_view text) {
  if (text.empty()) return;  // changes nothing, not even a pending scroll
  // Declared outside the block so that the beeps outlive the lock: Beep takes the same
  // non-recursive mutex, and calling it inside the block would deadlock.
  PrintOutcome outcome;
  {
    std::lock_guard guard(lock_);
    outcome = PrintOnState(*state_, text);
    Changed();
  }
  Beep(outcome.beeps);
}

void TextScreen::WriteTrackedRun(std::string_view bytes) {
  PrintOutcome outcome;
  {
    std::lock_guard guard(lock_);
    outcome = PrintOnState(*state_, bytes);
    // The print column advances from its own previous value, not from the cursor, and under the
    // same hold of the lock as the print.
    state_->print_column =
        print::ColumnAfterRun(state_->print_column, bytes, ScreenState::kColumns);
    Changed();
  }
  Beep(outcome.beeps);
}

void TextScreen::PrintAll(const std::function<void(ScreenWriter&)>& print) {
  int beeps = 0;
  {
    std::lock_guard guard(lock_);
    ScreenWriter writer(*state_);
    print(writer);
    // Must come before Printed() and Beeps(), since bytes still gathered count in neither. However
    // many runs were printed, the change is reported once.
    writer.Finish();
    if (writer.Printed()) Changed();
    beeps = writer.Beeps();
  }
  Beep(beeps);
}

std::string TextScreen::ReadLine() {
  std::unique_lock guard(lock_);
  LineEditor editor(*state_);
  // The cursor shows while the line is read, and only then.
  state_->reading_line = true;
  Changed();
  // Declared after the guard, so on return it is destroyed first and clears the flag while the
  // lock is still held.
  struct LineRead {
    TextScreen& screen;
    ~LineRead() {
      screen.state_->reading_line = false;
      screen.Changed();
    }
  } line_read{*this};
  for (;;) {
    // The condition is tested before sleeping, so keys queued earlier, or while the lock was
    // released for a beep, are handled without a new signal. The lock stays held from here to Pop,
    // so the queue cannot be emptied in between.
    key_arrived_.wait(guard, [this] { return !state_->keys.Empty(); });
    const LineEditor::Step step = editor.HandleKey(*state_, *state_->keys.Pop());
    Changed();
    if (step.beeps > 0) {
      guard.unlock();
      Beep(step.beeps);
      guard.lock();
    }
    if (step.finished) return editor.Text();
  }
}

std::string TextScreen::PollKey() {
  std::lock_guard guard(lock_);
  const std::optional<int32_t> code = state_->keys.Pop();
  return code ? KeyText(*code) : std::string();
}

int32_t TextScreen::PrintColumn() const {
  std::lock_guard guard(lock_);
  return state_->print_column;
}

void TextScreen::SetPrintColumn(int32_t column) {
  std::lock_guard guard(lock_);
  state_->print_column = column;
}

void TextScreen::QueueKey(int32_t code) {
  // Copied under the lock and called outside it, so the listener may itself call the screen, for
  // example PollKey.
  std::function<void()> listener;
  {
    std::lock_guard guard(lock_);
    state_->keys.Push(code);
    listener = key_listener_;
  }
  key_arrived_.notify_all();
  if (listener) listener();
}

void TextScreen::SetKeyListener(std::function<void()> listener) {
  std::lock_guard guard(lock_);
  key_listener_ = std::move(listener);
}

void TextScreen::Present(const std::function<void(const ScreenPicture&)>& visit) {
  std::lock_guard guard(lock_);
  // Reset in the same hold of the lock that hands over the dirty bands, so a later change calls
  // the listener again.
  change_reported_ = false;
  ScreenState& state = *state_;
  const ScreenPicture picture{.cells = std::as_const(state).Cells(),
                              .cursor_row = state.cursor_row,
                              .cursor_column = state.cursor_column,
                              .palette = state.palette,
                              .scroll_count = state.scroll_count,
                              .clear_colour = state.clear_colour,
                              .dirty_bands = state.dirty_bands,
                              .reading_line = state.reading_line};
  state.dirty_bands.fill(false);
  visit(picture);
}

void TextScreen::Changed() {
  // Without a listener the flag stays false, so nothing is marked as reported that nobody heard.
  if (change_reported_ || !change_listener_) return;
  change_reported_ = true;
  change_listener_();
}

void TextScreen::Beep(int times) const {
  if (times == 0) return;
  std::function<void()> beeper;
  {
    std::lock_guard guard(lock_);
    beeper = beeper_;
  }
  if (!beeper) return;
  for (int beep = 0; beep < times; ++beep) beeper();
}

void ScreenWriter::Finish() {
  Draw();
  // Needed even when nothing was gathered: a colour set after the last run must still be in force
  // once PrintAll ends.
  state_.foreground = foreground_;
}

void ScreenWriter::Draw() {
  if (gathered_ == 0) return;
  const std::span<const uint8_t> colours(room_->colours.data(), gathered_);
  beeps_ += PrintOnState(state_, std::string_view(room_->bytes.data(), gathered_), colours).beeps;
  printed_ = true;
  gathered_ = 0;
}

void ScreenWriter::WriteColouredRun(std::string_view bytes, std::span<const uint8_t> colours) {
  if (bytes.empty()) return;
  // Earlier bytes are drawn first to keep the order. With 32760 gathered, a run of 20 exceeds the
  // 8 left, so the buffer is drawn and the run is copied to its start.
  if (bytes.size() > kRoom - gathered_) Draw();
  if (bytes.size() > kRoom) {
    beeps_ += PrintOnState(state_, bytes, colours).beeps;
    printed_ = true;
  } else {
    const auto at = static_cast<ptrdiff_t>(gathered_);
    std::copy(bytes.begin(), bytes.end(), room_->bytes.begin() + at);
    std::copy(colours.begin(), colours.end(), room_->colours.begin() + at);
    gathered_ += bytes.size();
  }
  // Relies on the early return above, as back() needs at least one colour.
  foreground_ = colours.back();
  state_.print_column = print::ColumnAfterRun(state_.print_column, bytes, LineWidth());
}

void ScreenWriter::WriteLongRun(std::string_view bytes) {
  Draw();
  // The buffer is empty after Draw, so WriteRun finds room and does not come back here.
  if (bytes.size() <= kRoom) {
    WriteRun(bytes);
    return;
  }
  // The call below passes no colours, so the writer's colour has to be in the state first.
  state_.foreground = foreground_;
  beeps_ += PrintOnState(state_, bytes).beeps;
  printed_ = true;
}

ScreenListeners::ScreenListeners(TextScreen& screen, std::function<void()> changed,
                                 std::function<void()> beep)
    : screen_(screen) {
  std::lock_guard guard(screen_.lock_);
  screen_.change_listener_ = std::move(changed);
  // Lets the first change reach the new listener even if an earlier one was told of a change and
  // never took the picture.
  screen_.change_reported_ = false;
  screen_.beeper_ = std::move(beep);
}

ScreenListeners::~ScreenListeners() {
  std::lock_guard guard(screen_.lock_);
  screen_.change_listener_ = {};
  screen_.beeper_ = {};
}

}  // namespace screen
