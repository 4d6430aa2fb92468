// The text screen on the process's terminal, for when no window can be
// opened: the terminal in raw mode on its alternate screen, a thread that
// sleeps until the screen changes and then writes the changed cells, and a
// thread that turns the terminal's bytes into keys. The terminal comes back
// on every way out: the presenter's end, exit(), and every signal that ends
// or stops the program (terminal_signals_posix.h).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "screen/presenter/frame_pacer.h"
#include "screen/presenter/presenter.h"
#include "screen/presenter/raw_mode_posix.h"
#include "screen/presenter/terminal_keys.h"
#include "screen/presenter/terminal_render.h"
#include "screen/presenter/terminal_signals_posix.h"
#include "screen/screen_copy.h"

namespace presenter {

using namespace screen;

namespace {

using Clock = FramePacer::Clock;

struct TerminalSize {
  int rows, columns;
};

// A terminal that does not tell its size is taken to fit the grid.
TerminalSize SizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return {ScreenState::kRows, ScreenState::kColumns};
  }
  return {size.ws_row, size.ws_col};
}

class TerminalPresenter;
std::atomic<TerminalPresenter*> g_active{nullptr};

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter(TextScreen& screen, int fd, std::array<int, 2> wake_pipe, TerminalSize size)
      : screen_(screen), fd_(fd), wake_pipe_(wake_pipe), renderer_(size.rows, size.columns) {
    listeners_.emplace(
        screen_,
        [this] {
          if (pacer_.NeedsWake()) Wake();
        },
        [this] {
          beeps_.fetch_add(1);
          Wake();
        });
    const TerminalSignalsBlocked signals_for_the_program_thread;
    render_thread_ = std::thread([this] { RenderLoop(); });
    key_thread_ = std::thread([this] { KeyLoop(); });
  }

  ~TerminalPresenter() override { Shutdown(); }

  // The screen is drawn on the controlling terminal (/dev/tty); only that
  // one tells a process its foreground group.
  bool DrawsOnStandardError() const override {
    return isatty(STDERR_FILENO) == 1 && tcgetpgrp(STDERR_FILENO) != -1;
  }

  void SetClosingLine(const std::string& line) override { SetFarewell(line); }

  // The render thread writes it with the next frame.
  void ShowStatus(const std::string& status) override {
    {
      std::lock_guard guard(status_lock_);
      status_ = status;
      status_changed_ = true;
    }
    Wake();
  }

  // Stops both threads and gives the terminal back; the first call does it.
  void Shutdown() {
    std::call_once(shut_down_, [this] {
      listeners_.reset();
      {
        std::lock_guard guard(wake_lock_);
        stopping_ = true;
      }
      wake_.notify_all();
      [[maybe_unused]] const ssize_t woken = write(wake_pipe_[1], "x", 1);
      render_thread_.join();
      key_thread_.join();
      g_active.store(nullptr);
      GiveBackTerminal();
      close(wake_pipe_[0]);
      close(wake_pipe_[1]);
      close(fd_);
    });
  }

 private:
  // Sleeps until the pacer says there is something to show.
  void RenderLoop() {
    std::unique_lock guard(wake_lock_);
    for (;;) {
      wake_.wait(guard, [this] { return stopping_ || frame_due_ || pacer_.Due().has_value(); });
      if (stopping_) return;
      if (frame_due_) pacer_.Wanted();
      wake_.wait_until(guard, *pacer_.Due(), [this] { return stopping_; });
      if (stopping_) return;
      // The frame shows every change that came meanwhile.
      frame_due_ = false;
      pacer_.Looking();
      guard.unlock();
      const bool showed_change = RenderFrame();
      pacer_.Shown(Clock::now(), showed_change);
      guard.lock();
    }
  }

  // From the change listener (with the screen's lock held), the beeper and
  // the key thread.
  void Wake() {
    {
      std::lock_guard guard(wake_lock_);
      frame_due_ = true;
    }
    wake_.notify_one();
  }

  // True when the frame showed anything new.
  bool RenderFrame() {
    // After a change of size or a stop the terminal shows nothing known.
    // A stop gave the old title back too.
    const bool repaint = TakeRepaint();
    if (repaint) {
      const TerminalSize size = SizeOf(fd_);
      renderer_.Resize(size.rows, size.columns);
    }
    screen_.Present([this](const ScreenPicture& picture) { copy_.Take(picture); });
    std::string out = StatusTitle(repaint);
    out += renderer_.Frame(copy_);
    // The beep is the terminal's bell, rung here so that the program never waits for it.
    out.append(static_cast<size_t>(beeps_.exchange(0)), '\a');
    WriteToTerminal(out);
    return !out.empty();
  }

  // The title sequence when the status changed or the terminal lost it.
  std::string StatusTitle(bool lost) {
    std::lock_guard guard(status_lock_);
    if (!status_changed_ && !(lost && !status_.empty())) return {};
    status_changed_ = false;
    return TitleSequence(status_);
  }

  void KeyLoop() {
    KeyDecoder decoder;
    for (;;) {
      std::array<pollfd, 3> watched = {
          {{fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}, {RepaintSignal(), POLLIN, 0}}};
      const int timeout = decoder.Pending() ? KeyDecoder::kEscapeTimeoutMs : -1;
      const int ready = poll(watched.data(), watched.size(), timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (watched[1].revents != 0) return;
      if (ready < 0) EndAsOnHangUp();
      if (watched[2].revents != 0) {
        DrainRepaintSignal();
        Wake();  // the render thread repaints the whole screen
        if (ready == 1) continue;
      }
      if (ready == 0) {
        Deliver(decoder.Timeout());
        continue;
      }
      std::array<uint8_t, 256> bytes;
      const ssize_t count = read(fd_, bytes.data(), bytes.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count <= 0) EndAsOnHangUp();
      for (ssize_t i = 0; i < count; ++i) Deliver(decoder.Feed(bytes[static_cast<size_t>(i)]));
    }
  }

  // The terminal's input has ended: it hung up, or it can no longer be read.
  // The program ends as a hang-up ends it, also when SIGHUP is ignored
  // (nohup), which would otherwise leave it waiting for ever with its port.
  [[noreturn]] static void EndAsOnHangUp() {
    GiveBackTerminal();
    signal(SIGHUP, SIG_DFL);
    kill(getpid(), SIGHUP);
    // The program's own thread takes the signal; this one ends meanwhile.
    for (;;) pause();
  }

  void Deliver(const std::vector<int32_t>& keys) {
    for (int32_t key : keys) screen_.QueueKey(key);
  }

  TextScreen& screen_;
  int fd_;
  std::array<int, 2> wake_pipe_;
  std::optional<ScreenListeners> listeners_;
  // The render thread's alone, but for the pacer's NeedsWake.
  FramePacer pacer_;
  ScreenCopy copy_;
  TerminalRenderer renderer_;
  std::atomic<int> beeps_{0};
  std::mutex status_lock_;
  std::string status_;
  bool status_changed_ = false;
  std::mutex wake_lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool frame_due_ = false;  // a change or a beep came
  std::once_flag shut_down_;
  std::thread render_thread_;
  std::thread key_thread_;
};

// exit() skips the destructors of main's locals, the presenter among them.
void ShutdownAtExit() {
  if (TerminalPresenter* presenter = g_active.load()) presenter->Shutdown();
}

}  // namespace

std::unique_ptr<Presenter> OpenTerminalPresenter(TextScreen& screen) {
  if (g_active.load() != nullptr) return nullptr;  // the terminal is taken
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios modes{};
  std::array<int, 2> wake_pipe{};
  if (tcgetattr(fd, &modes) != 0 || pipe2(wake_pipe.data(), O_CLOEXEC) != 0) {
    close(fd);
    return nullptr;
  }
  if (!EnterRawMode(fd, modes)) {
    // A terminal that still echoes and gathers lines would show every key
    // typed and hold it until Enter: better no screen than that one.
    tcsetattr(fd, TCSANOW, &modes);
    for (const int end : wake_pipe) close(end);
    close(fd);
    return nullptr;
  }
  TakeTerminal(fd, modes, RawModes(modes));
  static std::once_flag at_exit_registered;
  std::call_once(at_exit_registered, [] { std::atexit(ShutdownAtExit); });

  auto presenter = std::make_unique<TerminalPresenter>(screen, fd, wake_pipe, SizeOf(fd));
  g_active.store(presenter.get());
  return presenter;
}

}  // namespace presenter
