#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "screen/bios_keys.h"
#include "screen/key_queue.h"
#include "screen/presenter/beep_sdl.h"
#include "screen/presenter/presenter.h"
#include "screen/presenter/window_keys_sdl.h"
#include "screen/surface.h"
#include "screen/text_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

// A change is shown at once, unless the last repaint was less than this long
// ago: then the changes that come meanwhile are shown together when it has
// passed, so a flood of prints costs at most one repaint a period.
constexpr Clock::duration kFramePeriod = std::chrono::milliseconds(8);
// With nothing to show, the window sleeps until a desktop event comes, or
// this long, so that SDL can keep telling the desktop that the screen saver
// stays off (it does so every 30 s).
constexpr int kIdleWakeMs = 10000;
// What SDL_RegisterEvents gives when no event type is left.
constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);
constexpr int kWidth = ScreenState::kWidth;
constexpr int kHeight = ScreenState::kHeight;
constexpr int kBands = ScreenState::kBands;
constexpr int kColumns = ScreenState::kColumns;
constexpr int kBandHeight = ScreenState::kCellHeight;

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether a video driver shows a window on the desktop. SDL falls back to
// drivers that show nothing there (offscreen, dummy) or take over the whole
// console (KMSDRM, evdev); Wayland is tried only inside a Wayland session,
// where asking costs no error message on the terminal.
bool IsDesktopDriver(std::string_view driver) {
  for (std::string_view hidden : {"offscreen", "dummy", "KMSDRM", "evdev"}) {
    if (driver == hidden) return false;
  }
  if (driver == "wayland") return IsSet("WAYLAND_DISPLAY");
  return true;
}

// Starts SDL's video with the driver the user asked for in SDL_VIDEODRIVER,
// or else with the first desktop driver that works.
bool InitVideo() {
  if (IsSet("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!IsDesktopDriver(driver)) continue;
    // Over an empty SDL_VIDEODRIVER, which would win against a plain hint.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

int BandTop(int band) { return band * kBandHeight; }

// The largest rectangle of the surface's aspect that fits `width` x `height`, centred.
SDL_Rect FittedRect(int width, int height) {
  const int64_t scaled_width = std::min<int64_t>(width, int64_t{height} * kWidth / kHeight);
  const int64_t scaled_height = std::min<int64_t>(height, int64_t{width} * kHeight / kWidth);
  return {static_cast<int>((width - scaled_width) / 2), static_cast<int>((height - scaled_height) / 2),
          static_cast<int>(scaled_width), static_cast<int>(scaled_height)};
}

// The window and everything SDL lives on the window's own thread: SDL's video
// must be driven from the thread that opened it.
class SdlWindow final : public Presenter {
 public:
  SdlWindow(TextScreen& screen, std::string title) : screen_(screen), title_(std::move(title)) {}
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  ~SdlWindow() override {
    if (!thread_.joinable()) return;  // never opened
    screen_.SetChangeListener({});
    screen_.SetBeeper({});
    {
      std::lock_guard guard(wake_lock_);
      stop_ = true;
      PushWakeEvent();
    }
    thread_.join();
  }

  // Starts the window thread; false when no window could be opened.
  bool Start() {
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    // The thread owns the promise: it still uses it while the result arrives here.
    thread_ = std::thread([this, promise = std::move(opened)]() mutable { Run(promise); });
    if (result.get()) {
      screen_.SetChangeListener([this] { Wake(); });
      screen_.SetBeeper([this] {
        ++beeps_;
        Wake();
      });
      return true;
    }
    thread_.join();
    return false;
  }

 private:
  void Run(std::promise<bool>& opened) {
    const bool ok = Open();
    opened.set_value(ok);
    if (!ok) return;
    Loop();
    Close();
  }

  bool Open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays the terminal's
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The screen saver is switched off below, so that its setting can be restored.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // 800 x 600 pixels need no graphics driver: the window's own frame
    // buffer keeps the window at 15 MB instead of about 100 MB, and takes
    // the changed rows alone to the desktop.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!InitVideo()) {
      SDL_Quit();
      return false;
    }
    if (!CreateWindowAndFrame()) {
      DestroyWindow();
      SDL_Quit();
      return false;
    }
    screen_saver_was_enabled_ = SDL_IsScreenSaverEnabled();
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    SDL_RaiseWindow(window_);
    // With no event type of its own left, the first user event type serves:
    // nothing else in this program pushes user events, and without a wake
    // event a change would show only when a desktop event came.
    if (const Uint32 type = SDL_RegisterEvents(1); type != kNoEvent) wake_event_ = type;
    return true;
  }

  // The frame holds the surface in the window's own pixel format, so that
  // showing a band is a plain copy.
  bool CreateWindowAndFrame() {
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) return false;
    const SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (shown == nullptr) return false;
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, shown->format->format);
    return frame_ != nullptr;
  }

  void DestroyWindow() {
    if (frame_ != nullptr) SDL_FreeSurface(frame_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    frame_ = nullptr;
    window_ = nullptr;
  }

  void Close() {
    {
      std::lock_guard guard(wake_lock_);
      closing_ = true;  // no more wake events
    }
    beep_.reset();
    if (screen_saver_was_enabled_) SDL_EnableScreenSaver();
    DestroyWindow();
    SDL_Quit();
  }

  // Sleeps until an event comes: a desktop event, or the wake event when the
  // screen changed or a beep waits; a change that comes within a frame
  // period of the last repaint waits for the period's end.
  void Loop() {
    while (!stop_) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, WaitMs())) {
        HandleEvent(event);
        while (SDL_PollEvent(&event)) HandleEvent(event);
      }
      FinishEvents();
      if (const int beeps = beeps_.exchange(0); beeps > 0) Beep(beeps);
      if ((change_waiting_ || present_needed_) && Clock::now() >= next_frame_) Repaint();
    }
  }

  int WaitMs() const {
    if (!change_waiting_ && !present_needed_) return kIdleWakeMs;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_frame_ - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

  // On the printing thread (the change listener, with the screen's lock
  // held) or the beeping one: one wake event until the window has taken it.
  void Wake() {
    if (wake_pending_.exchange(true)) return;
    std::lock_guard guard(wake_lock_);
    if (!closing_) PushWakeEvent();
  }

  void PushWakeEvent() {
    SDL_Event wake{};
    wake.type = wake_event_;
    SDL_PushEvent(&wake);
  }

  void HandleEvent(const SDL_Event& event) {
    if (event.type == wake_event_) {
      wake_pending_ = false;  // changes from now on wake the window again
      change_waiting_ = true;
    } else if (event.type == SDL_QUIT) {
      actions_.codes.push_back(kKeyClose);
    } else if (event.type == SDL_WINDOWEVENT) {
      HandleWindowEvent(event.window.event);
    }
    keys_.OnEvent(event, actions_);
  }

  void HandleWindowEvent(uint8_t what) {
    switch (what) {
      case SDL_WINDOWEVENT_CLOSE:
        actions_.codes.push_back(kKeyClose);
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
        // Maximising means full screen: the surface has one size.
        SDL_RestoreWindow(window_);
        if (!IsFullScreen()) actions_.toggle_full_screen = true;
        break;
      default:
        present_needed_ = true;  // shown, exposed, resized, moved: draw again
        break;
    }
  }

  void FinishEvents() {
    keys_.EndOfEvents(actions_);
    for (int32_t code : actions_.codes) screen_.QueueKey(code);
    if (actions_.toggle_full_screen) ToggleFullScreen();
    actions_ = KeyActions{};
  }

  bool IsFullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

  // A failed switch leaves the window as it was. Without a window manager
  // SDL keeps the full-screen size as the window's, so the size is set back.
  void ToggleFullScreen() {
    if (!IsFullScreen()) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else if (SDL_SetWindowFullscreen(window_, 0) == 0) {
      SDL_SetWindowSize(window_, kWidth, kHeight);
    }
    present_needed_ = true;
  }

  void Beep(int count) {
    if (!beep_) beep_ = std::make_unique<SdlBeep>();
    beep_->Sound(count);
  }

  // Copies the cells of the changed rows under the lock; draws them and
  // shows them outside it.
  void Repaint() {
    std::array<bool, kBands> changed{};
    screen_.Present([&](ScreenState& state) {
      for (int band = 0; band < kBands; ++band) {
        if (!state.dirty_bands[band] && !first_paint_) continue;
        state.dirty_bands[band] = false;
        changed[band] = true;
        if (band < ScreenState::kRows) {
          const auto row = state.Cells().begin() + band * kColumns;
          std::copy(row, row + kColumns, cells_.begin() + band * kColumns);
        }
      }
      if (first_paint_) SetColours(state.palette);
      clear_colour_ = state.clear_colour;
    });
    first_paint_ = false;
    change_waiting_ = false;
    next_frame_ = Clock::now() + kFramePeriod;
    for (int band = 0; band < kBands; ++band) {
      if (changed[band]) DrawIntoFrame(band);
    }
    Show(changed);
  }

  // The program never changes the palette: its colours are mapped once.
  void SetColours(const std::array<Rgb, 256>& palette) {
    for (size_t i = 0; i < colours_.size(); ++i) {
      colours_[i] = SDL_MapRGB(frame_->format, palette[i].red, palette[i].green, palette[i].blue);
    }
  }

  void DrawIntoFrame(int band) {
    const int height = BandHeight(band);
    if (band < ScreenState::kRows) {
      DrawTextRow(std::span<const Cell>(cells_).subspan(static_cast<size_t>(band) * kColumns, kColumns),
                  indices_.data(), kWidth);
    } else {
      std::fill_n(indices_.begin(), static_cast<size_t>(height) * kWidth, clear_colour_);
    }
    auto* pixels = static_cast<uint8_t*>(frame_->pixels) + static_cast<size_t>(BandTop(band)) * frame_->pitch;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * frame_->pitch);
      const uint8_t* source = indices_.data() + static_cast<size_t>(y) * kWidth;
      for (int x = 0; x < kWidth; ++x) row[x] = colours_[source[x]];
    }
  }

  // In the window, only the changed bands go to the desktop, each run of
  // neighbouring bands as one rectangle; full screen shows the whole frame
  // scaled with its aspect kept.
  void Show(const std::array<bool, kBands>& changed) {
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (shown == nullptr) return;
    if (shown->w != kWidth || shown->h != kHeight) {
      SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
      SDL_Rect fitted = FittedRect(shown->w, shown->h);
      SDL_BlitScaled(frame_, nullptr, shown, &fitted);
      SDL_UpdateWindowSurface(window_);
      present_needed_ = false;
      return;
    }
    std::array<SDL_Rect, kBands> rects{};
    int count = 0;
    for (int band = 0; band < kBands;) {
      if (!changed[band] && !present_needed_) {
        ++band;
        continue;
      }
      int end = band;
      while (end < kBands && (changed[end] || present_needed_)) ++end;
      rects[count++] = {0, BandTop(band), kWidth, std::min(kHeight, BandTop(end)) - BandTop(band)};
      band = end;
    }
    for (int i = 0; i < count; ++i) SDL_BlitSurface(frame_, &rects[i], shown, &rects[i]);
    if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects.data(), count);
    present_needed_ = false;
  }

  TextScreen& screen_;
  const std::string title_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> beeps_{0};
  std::atomic<bool> wake_pending_{false};
  // Held while pushing the wake event, so that SDL is not shut down meanwhile.
  std::mutex wake_lock_;
  bool closing_ = false;
  Uint32 wake_event_ = SDL_USEREVENT;

  // Used on the window thread only.
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the surface in the desktop's colours
  bool screen_saver_was_enabled_ = false;
  bool first_paint_ = true;
  bool present_needed_ = true;
  bool change_waiting_ = true;
  Clock::time_point next_frame_{};
  KeyTranslator keys_;
  KeyActions actions_;
  std::unique_ptr<SdlBeep> beep_;
  std::array<Cell, kColumns * ScreenState::kRows> cells_{};
  uint8_t clear_colour_ = 0;
  std::array<uint8_t, kWidth * kBandHeight> indices_{};  // one band
  std::array<uint32_t, 256> colours_{};
};

}  // namespace

std::unique_ptr<Presenter> OpenWindowPresenter(TextScreen& screen, const std::string& title) {
  auto window = std::make_unique<SdlWindow>(screen, title);
  if (!window->Start()) return nullptr;
  return window;
}
