#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "screen/bios_keys.h"
#include "screen/key_queue.h"
#include "screen/presenter/beep_sdl.h"
#include "screen/presenter/presenter.h"
#include "screen/presenter/window_keys_sdl.h"
#include "screen/text_screen.h"

namespace {

// The window looks for changes of the surface this often.
constexpr int kWatchPeriodMs = 10;
constexpr int kIdleWakeMs = 1000;
constexpr int kWidth = ScreenState::kWidth;
constexpr int kHeight = ScreenState::kHeight;
constexpr int kBands = ScreenState::kBands;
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
int BandHeight(int band) { return std::min(kBandHeight, kHeight - BandTop(band)); }

// The window and everything SDL lives on the window's own thread: SDL's video
// must be driven from the thread that opened it.
class SdlWindow final : public Presenter {
 public:
  SdlWindow(TextScreen& screen, std::string title) : screen_(screen), title_(std::move(title)) {}
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  ~SdlWindow() override {
    if (!thread_.joinable()) return;  // never opened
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
      screen_.SetBeeper([this] { ++beeps_; });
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
    // 800 x 600 pixels need no graphics driver: SDL's software renderer keeps
    // the window at 15 MB instead of about 100 MB, and costs a tenth of the
    // processor time of a driver that renders on the processor. The
    // environment variables of the same names still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!InitVideo()) {
      SDL_Quit();
      return false;
    }
    if (!CreateWindowAndTexture()) {
      DestroyWindow();
      SDL_Quit();
      return false;
    }
    screen_saver_was_enabled_ = SDL_IsScreenSaverEnabled();
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    SDL_RaiseWindow(window_);
    wake_event_ = SDL_RegisterEvents(1);
    if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0) {
      timer_ = SDL_AddTimer(kWatchPeriodMs, &SdlWindow::Watch, this);
    }
    return true;
  }

  bool CreateWindowAndTexture() {
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return false;
    // Full screen shows the same surface, scaled with its aspect kept.
    SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    return texture_ != nullptr;
  }

  void DestroyWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void Close() {
    {
      std::lock_guard guard(wake_lock_);
      closing_ = true;  // the watch pushes no more events
    }
    if (timer_ != 0) SDL_RemoveTimer(timer_);
    beep_.reset();
    if (screen_saver_was_enabled_) SDL_EnableScreenSaver();
    DestroyWindow();
    SDL_Quit();
  }

  // Sleeps until an event comes: a desktop event, or the wake event of the
  // watch when the surface changed or a beep waits. The timeout lets SDL keep
  // the screen saver away on desktops that need it told.
  void Loop() {
    while (!stop_) {
      SDL_Event event;
      // Without the watch the loop looks for changes itself.
      if (SDL_WaitEventTimeout(&event, timer_ != 0 ? kIdleWakeMs : kWatchPeriodMs)) {
        HandleEvent(event);
        while (SDL_PollEvent(&event)) HandleEvent(event);
      }
      FinishEvents();
      if (const int beeps = beeps_.exchange(0); beeps > 0) Beep(beeps);
      Repaint();
    }
  }

  // Runs on SDL's timer thread every 10 ms; asking the screen costs a lock
  // and a look at its flags, where pumping the desktop's events costs more.
  static Uint32 Watch(Uint32 period, void* self) {
    static_cast<SdlWindow*>(self)->WakeWhenChanged();
    return period;
  }

  void WakeWhenChanged() {
    bool changed = beeps_ > 0;
    screen_.WithState([&changed](ScreenState& state) {
      for (bool dirty : state.dirty_bands) changed = changed || dirty;
    });
    if (!changed || wake_pending_.exchange(true)) return;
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

  // Copies the changed bands under the lock, converts them outside it.
  void Repaint() {
    std::array<bool, kBands> changed{};
    bool any_changed = false;
    screen_.WithState([&](ScreenState& state) {
      for (int band = 0; band < kBands; ++band) {
        if (!state.dirty_bands[band] && !first_paint_) continue;
        state.dirty_bands[band] = false;
        changed[band] = true;
        const size_t from = static_cast<size_t>(BandTop(band)) * kWidth;
        std::memcpy(indices_.data() + from, state.surface.data() + from,
                    static_cast<size_t>(BandHeight(band)) * kWidth);
        any_changed = true;
      }
      if (any_changed) palette_ = state.palette;
    });
    if (any_changed) {
      for (size_t i = 0; i < argb_.size(); ++i) {
        const Rgb& colour = palette_[i];
        argb_[i] = 0xFF000000u | colour.red << 16 | colour.green << 8 | colour.blue;
      }
    }
    first_paint_ = false;
    if (!any_changed && !present_needed_) return;
    for (int band = 0; band < kBands; ++band) {
      if (changed[band]) ConvertBand(band);
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    present_needed_ = false;
  }

  void ConvertBand(int band) {
    const SDL_Rect rect{0, BandTop(band), kWidth, BandHeight(band)};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rect, &pixels, &pitch) != 0) return;
    for (int y = 0; y < rect.h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      const uint8_t* source = indices_.data() + static_cast<size_t>(rect.y + y) * kWidth;
      for (int x = 0; x < kWidth; ++x) row[x] = argb_[source[x]];
    }
    SDL_UnlockTexture(texture_);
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
  SDL_TimerID timer_ = 0;

  // Used on the window thread only.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool screen_saver_was_enabled_ = false;
  bool first_paint_ = true;
  bool present_needed_ = true;
  KeyTranslator keys_;
  KeyActions actions_;
  std::unique_ptr<SdlBeep> beep_;
  std::array<uint8_t, kWidth * kHeight> indices_{};
  std::array<Rgb, 256> palette_{};
  std::array<uint32_t, 256> argb_{};
};

}  // namespace

std::unique_ptr<Presenter> OpenWindowPresenter(TextScreen& screen, const std::string& title) {
  auto window = std::make_unique<SdlWindow>(screen, title);
  if (!window->Start()) return nullptr;
  return window;
}
