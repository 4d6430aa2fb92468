// The text screen on the process's terminal, for when no window can be
// opened: the terminal in raw mode on its alternate screen, a thread that
// sleeps until the screen changes and then writes the changed cells, and a
// thread that turns the terminal's bytes into keys. The terminal's modes come back on every way
// out: the presenter's end, exit(), and SIGINT, SIGTERM and SIGHUP.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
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
#include <string_view>
#include <thread>

#include "screen/presenter/presenter.h"
#include "screen/presenter/raw_mode_posix.h"
#include "screen/presenter/terminal_keys.h"
#include "screen/presenter/terminal_render.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::duration kFramePeriod = std::chrono::milliseconds(8);

// Alternate screen on, auto-wrap off (a glyph in the last column must not
// scroll a terminal that is just as large as the grid).
constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?7l";
// CAN first ends any sequence a repaint left unfinished; then default
// colours, the cursor shown, auto-wrap on, and the normal screen back.
constexpr std::string_view kLeaveSequence = "\x18\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l";

constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// What the signal handlers need; written only while none of them is installed.
int g_terminal_fd = -1;
termios g_saved_modes{};
// True while the terminal is in raw mode: whoever clears it restores the terminal.
std::atomic<bool> g_restore_due{false};
std::atomic<bool> g_resized{false};
// A signal handler writes a byte here to wake the key thread, whichever
// thread the signal interrupted.
int g_signal_pipe[2] = {-1, -1};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the terminal is gone: nothing left to show
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Async-signal-safe: write() and tcsetattr() only.
void RestoreTerminal(int when) {
  if (!g_restore_due.exchange(false)) return;
  WriteAll(g_terminal_fd, kLeaveSequence);
  tcsetattr(g_terminal_fd, when, &g_saved_modes);
}

extern "C" void OnEndingSignal(int signal_number) {
  RestoreTerminal(TCSANOW);
  // End the way the signal would have ended the program without us.
  signal(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
  raise(signal_number);
}

extern "C" void OnWindowChange(int) {
  g_resized.store(true);
  const int saved_errno = errno;
  const char one = 1;
  [[maybe_unused]] const ssize_t written = write(g_signal_pipe[1], &one, 1);
  errno = saved_errno;
}

void DrainSignalPipe() {
  char discarded[64];
  while (read(g_signal_pipe[0], discarded, sizeof discarded) > 0) {
  }
}

// Written only while no handler that uses it is installed.
bool OpenSignalPipe() { return pipe2(g_signal_pipe, O_NONBLOCK | O_CLOEXEC) == 0; }
void CloseSignalPipe() {
  for (int& end : g_signal_pipe) {
    close(end);
    end = -1;
  }
}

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

// Installs and later removes the handlers. A signal that was ignored when the
// program started (nohup's SIGHUP) stays ignored.
class SignalHandlers {
 public:
  SignalHandlers() {
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN) Install(kEndingSignals[i], OnEndingSignal, 0);
    }
    sigaction(SIGWINCH, nullptr, &previous_winch_);
    Install(SIGWINCH, OnWindowChange, SA_RESTART);
  }
  ~SignalHandlers() {
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    sigaction(SIGWINCH, &previous_winch_, nullptr);
  }
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

 private:
  static void Install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }

  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  struct sigaction previous_winch_ {};
};

class TerminalPresenter;
std::atomic<TerminalPresenter*> g_active{nullptr};

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter(TextScreen& screen, int fd, std::array<int, 2> wake_pipe,
                    std::unique_ptr<SignalHandlers> handlers, TerminalSize size)
      : screen_(screen),
        fd_(fd),
        wake_pipe_(wake_pipe),
        handlers_(std::move(handlers)),
        renderer_(size.rows, size.columns) {
    screen_.SetChangeListener([this] { Wake(); });
    screen_.SetBeeper([this] {
      beeps_.fetch_add(1);
      Wake();
    });
    render_thread_ = std::thread([this] { RenderLoop(); });
    key_thread_ = std::thread([this] { KeyLoop(); });
  }

  ~TerminalPresenter() override { Shutdown(); }

  // The screen is drawn on the controlling terminal (/dev/tty); only that
  // one tells a process its foreground group.
  bool DrawsOnStandardError() const override {
    return isatty(STDERR_FILENO) == 1 && tcgetpgrp(STDERR_FILENO) != -1;
  }

  // Stops both threads and gives the terminal back; the first call does it.
  void Shutdown() {
    std::call_once(shut_down_, [this] {
      screen_.SetChangeListener({});
      screen_.SetBeeper({});
      {
        std::lock_guard guard(wake_lock_);
        stopping_ = true;
      }
      wake_.notify_all();
      WriteAll(wake_pipe_[1], "x");
      render_thread_.join();
      key_thread_.join();
      g_active.store(nullptr);
      // Unread keys were meant for this program, not for the shell.
      RestoreTerminal(TCSAFLUSH);
      handlers_.reset();
      close(wake_pipe_[0]);
      close(wake_pipe_[1]);
      CloseSignalPipe();
      close(fd_);
    });
  }

 private:
  // Sleeps until there is something to show; a change that comes within a
  // frame period of the last frame waits for the period's end, so a flood of
  // prints costs at most one frame a period.
  void RenderLoop() {
    std::unique_lock guard(wake_lock_);
    Clock::time_point next_frame{};
    for (;;) {
      wake_.wait(guard, [this] { return stopping_ || frame_due_; });
      wake_.wait_until(guard, next_frame, [this] { return stopping_; });
      if (stopping_) return;
      frame_due_ = false;
      guard.unlock();
      RenderFrame();
      next_frame = Clock::now() + kFramePeriod;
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

  void RenderFrame() {
    if (g_resized.exchange(false)) {
      const TerminalSize size = SizeOf(fd_);
      renderer_.Resize(size.rows, size.columns);
    }
    std::string out;
    screen_.Present([&](ScreenState& state) {
      out = renderer_.Frame(state.Cells(), state.cursor_row, state.cursor_column);
    });
    // The beep is the terminal's bell, rung here so that the program never waits for it.
    out.append(static_cast<size_t>(beeps_.exchange(0)), '\a');
    WriteAll(fd_, out);
  }

  void KeyLoop() {
    KeyDecoder decoder;
    for (;;) {
      std::array<pollfd, 3> watched = {
          {{fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}, {g_signal_pipe[0], POLLIN, 0}}};
      const int timeout = decoder.Pending() ? KeyDecoder::kEscapeTimeoutMs : -1;
      const int ready = poll(watched.data(), watched.size(), timeout);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || watched[1].revents != 0) return;
      if (watched[2].revents != 0) {
        DrainSignalPipe();
        Wake();  // the terminal's size changed: repaint
        if (ready == 1) continue;
      }
      if (ready == 0) {
        Deliver(decoder.Timeout());
        continue;
      }
      std::array<uint8_t, 256> bytes;
      const ssize_t count = read(fd_, bytes.data(), bytes.size());
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (count <= 0) return;  // the terminal hung up
      for (ssize_t i = 0; i < count; ++i) Deliver(decoder.Feed(bytes[static_cast<size_t>(i)]));
    }
  }

  void Deliver(const std::vector<int32_t>& keys) {
    for (int32_t key : keys) screen_.QueueKey(key);
  }

  TextScreen& screen_;
  int fd_;
  std::array<int, 2> wake_pipe_;
  std::unique_ptr<SignalHandlers> handlers_;
  TerminalRenderer renderer_;  // the render thread's alone
  std::atomic<int> beeps_{0};
  std::mutex wake_lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool frame_due_ = true;  // the first frame paints the whole terminal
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
  if (tcgetattr(fd, &modes) != 0 || pipe(wake_pipe.data()) != 0) {
    close(fd);
    return nullptr;
  }
  if (!OpenSignalPipe()) {
    close(wake_pipe[0]);
    close(wake_pipe[1]);
    close(fd);
    return nullptr;
  }
  fcntl(wake_pipe[0], F_SETFD, FD_CLOEXEC);
  fcntl(wake_pipe[1], F_SETFD, FD_CLOEXEC);

  g_terminal_fd = fd;
  g_saved_modes = modes;
  auto handlers = std::make_unique<SignalHandlers>();
  static std::once_flag at_exit_registered;
  std::call_once(at_exit_registered, [] { std::atexit(ShutdownAtExit); });

  g_restore_due.store(true);
  if (!EnterRawMode(fd, modes)) {
    // A terminal that still echoes and gathers lines would show every key
    // typed and hold it until Enter: better no screen than that one.
    if (g_restore_due.exchange(false)) tcsetattr(fd, TCSANOW, &modes);
    for (const int end : wake_pipe) close(end);
    close(fd);
    return nullptr;
  }
  WriteAll(fd, kEnterSequence);
  g_resized.store(false);

  auto presenter =
      std::make_unique<TerminalPresenter>(screen, fd, wake_pipe, std::move(handlers), SizeOf(fd));
  g_active.store(presenter.get());
  return presenter;
}
