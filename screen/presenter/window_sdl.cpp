#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/bios_keys.h"
#include "screen/key_queue.h"
#include "screen/presenter/beep_sdl.h"
#include "screen/presenter/cursor_blink.h"
#include "screen/presenter/frame_pacer.h"
#include "screen/presenter/presenter.h"
#include "screen/presenter/presenter_thread.h"
#include "screen/presenter/window_keys_sdl.h"
#include "screen/presenter/window_module.h"
#include "screen/presenter/x_errors_sdl.h"
#include "screen/screen_copy.h"
#include "screen/surface.h"
#include "screen/text_screen.h"

namespace presenter {

using namespace screen;

namespace {

using Clock = FramePacer::Clock;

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

// The window and everything SDL lives on the window's own thread: SDL's video
// must be driven from the thread that opened it.
class SdlWindow final : public Presenter {
 public:
  SdlWindow(TextScreen& screen, std::string title) : screen_(screen), title_(std::move(title)) {}
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  ~SdlWindow() override {
    if (!thread_.Running()) return;  // never opened
    listeners_.reset();
    {
      std::lock_guard guard(wake_lock_);
      stop_ = true;
      PushWakeEvent();
    }
    thread_.Join();
  }

  // Starts the window thread; false when no window could be opened.
  bool Start() {
    if (!thread_.Start([this] { return Open(); },
                       [this] {
                         Loop();
                         Close();
                       })) {
      return false;
    }
    // While the screen keeps changing the window looks by itself.
    listeners_.emplace(
        screen_,
        [this] {
          if (pacer_.NeedsWake()) Wake();
        },
        [this] {
          ++beeps_;
          Wake();
        });
    return true;
  }

 private:
  bool Open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C stays the terminal's
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The screen saver is switched off below, so that its setting can be restored.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // 800 x 600 pixels need no graphics driver: the window's own frame
    // buffer keeps the window at 15 MB instead of about 100 MB, and takes
    // the changed rows alone to the desktop.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Before SDL's own handler, which hands errors on to the one it found.
    LetLateWakeUpsPass();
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

  // The frame for full screen has the window's own pixel format, so that
  // the colours map the same for both.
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
  // screen changed or a beep waits, or until the pacer's next frame is due.
  void Loop() {
    while (!stop_) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, WaitMs())) {
        HandleEvent(event);
        while (SDL_PollEvent(&event)) HandleEvent(event);
      }
      FinishEvents();
      if (const int beeps = beeps_.exchange(0); beeps > 0) Beep(beeps);
      if (const std::optional<Clock::time_point> blink = blink_.NextChange();
          blink && Clock::now() >= *blink) {
        pacer_.Wanted();
      }
      if (const Clock::time_point now = Clock::now(); pacer_.IsDue(now)) {
        pacer_.Looking();
        // The period counts from the look, not from the end of the drawing.
        pacer_.Shown(now, Repaint());
      }
    }
  }

  // Until the next frame or the cursor's next blink, whichever comes first.
  int WaitMs() const {
    std::optional<Clock::time_point> due = pacer_.Due();
    if (const std::optional<Clock::time_point> blink = blink_.NextChange(); blink) {
      due = due ? std::min(*due, *blink) : *blink;
    }
    if (!due) return kIdleWakeMs;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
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
      pacer_.Wanted();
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
        DrawWhole();  // shown, exposed, resized, moved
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
    DrawWhole();
  }

  void DrawWhole() {
    present_needed_ = true;
    pacer_.Wanted();
  }

  void Beep(int count) {
    if (!beep_) beep_ = std::make_unique<SdlBeep>();
    beep_->Sound(count);
  }

  // Copies the cells of the changed rows under the lock; draws and shows
  // them outside it. In the window the picture is drawn straight into the
  // window's own frame buffer, and a scroll moves it there instead of
  // drawing it anew, so that only rows whose cells differ from the ones
  // shown are drawn; full screen draws into a frame of the surface's size and
  // shows it scaled.
  // True when a band had changed.
  bool Repaint() {
    screen_.Present([this](const ScreenPicture& picture) { copy_.Take(picture); });
    if (first_paint_) SetColours(copy_.Palette());
    first_paint_ = false;
    const bool changed = copy_.AnyChanged();
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (shown == nullptr) return changed;
    const bool windowed = shown->w == kWidth && shown->h == kHeight;
    SDL_Surface* canvas = windowed ? shown : frame_;
    // A new frame buffer (the first paint, full screen and back, an expose)
    // shows nothing yet.
    const bool whole = present_needed_ || canvas != canvas_ || !windowed;
    canvas_ = canvas;
    present_needed_ = false;
    const uint32_t scrolls = copy_.Scrolled();
    const bool moved = !whole && scrolls > 0 && scrolls < ScreenState::kRows;
    if (moved) MoveUp(canvas, static_cast<int>(scrolls));
    // The rows where the cursor's underline goes or leaves (moved up with
    // a scroll) are drawn again.
    cursor_ = blink_.At(Clock::now(), copy_.ReadingLine(), copy_.CursorRow(), copy_.CursorColumn());
    const int old_cursor_band =
        drawn_cursor_.shown ? drawn_cursor_.row - (moved ? static_cast<int>(scrolls) : 0) : -1;
    const bool cursor_changed = cursor_ != drawn_cursor_ || moved;
    std::array<bool, kBands> drawn{};
    for (int band = 0; band < kBands; ++band) {
      const bool row_changed = copy_.Changed(band) && AcceptRow(band);
      const bool cursor_row =
          cursor_changed && (band == old_cursor_band || (cursor_.shown && band == cursor_.row));
      if (!row_changed && !cursor_row && !whole) continue;
      DrawBand(canvas, band);
      drawn[band] = true;
    }
    drawn_cursor_ = cursor_;
    if (!windowed) {
      ShowScaled(shown);
      return changed;
    }
    // A moved picture goes to the desktop whole.
    if (moved) std::fill_n(drawn.begin(), ScreenState::kRows, true);
    ShowBands(drawn);
    return changed;
  }

  // Moves the text rows of the picture, and the cells they show, up by
  // `rows`; the rows at the bottom keep what they showed, and their cells too.
  void MoveUp(SDL_Surface* canvas, int rows) {
    const size_t moved_rows = static_cast<size_t>(ScreenState::kRows - rows);
    auto* pixels = static_cast<uint8_t*>(canvas->pixels);
    const size_t band_bytes = static_cast<size_t>(kBandHeight) * canvas->pitch;
    std::memmove(pixels, pixels + rows * band_bytes, moved_rows * band_bytes);
    std::copy(shown_.begin() + rows * kColumns, shown_.end(), shown_.begin());
  }

  // Takes a dirty row's incoming cells as the ones shown; false when they
  // are the ones shown already.
  bool AcceptRow(int band) {
    if (band >= ScreenState::kRows) return true;
    const auto incoming = copy_.Row(band).begin();
    const auto shown = shown_.begin() + band * kColumns;
    if (std::equal(incoming, incoming + kColumns, shown)) return false;
    std::copy(incoming, incoming + kColumns, shown);
    return true;
  }

  // The program never changes the palette: its colours are mapped once.
  void SetColours(const std::array<Rgb, 256>& palette) {
    for (size_t i = 0; i < colours_.size(); ++i) {
      colours_[i] = SDL_MapRGB(frame_->format, palette[i].red, palette[i].green, palette[i].blue);
    }
  }

  void DrawBand(SDL_Surface* canvas, int band) {
    const int height = BandHeight(band);
    if (band < ScreenState::kRows) {
      DrawTextRow(
          std::span<const Cell>(shown_).subspan(static_cast<size_t>(band) * kColumns, kColumns),
          indices_.data(), kWidth);
      DrawCursor(cursor_, band, shown_, indices_.data(), kWidth);
    } else {
      std::fill_n(indices_.begin(), static_cast<size_t>(height) * kWidth, copy_.ClearColour());
    }
    auto* pixels =
        static_cast<uint8_t*>(canvas->pixels) + static_cast<size_t>(BandTop(band)) * canvas->pitch;
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * canvas->pitch);
      const uint8_t* source = indices_.data() + static_cast<size_t>(y) * kWidth;
      for (int x = 0; x < kWidth; ++x) row[x] = colours_[source[x]];
    }
  }

  // Each run of neighbouring drawn bands goes to the desktop as one rectangle.
  void ShowBands(const std::array<bool, kBands>& drawn) {
    std::array<SDL_Rect, kBands> rects{};
    int count = 0;
    for (int band = 0; band < kBands;) {
      if (!drawn[band]) {
        ++band;
        continue;
      }
      int end = band;
      while (end < kBands && drawn[end]) ++end;
      rects[count++] = {0, BandTop(band), kWidth, std::min(kHeight, BandTop(end)) - BandTop(band)};
      band = end;
    }
    if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects.data(), count);
  }

  // Full screen shows the frame scaled with its aspect kept, black around it.
  void ShowScaled(SDL_Surface* shown) {
    SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
    const FittedArea area = FitSurface(shown->w, shown->h);
    SDL_Rect fitted{area.left, area.top, area.width, area.height};
    SDL_BlitScaled(frame_, nullptr, shown, &fitted);
    SDL_UpdateWindowSurface(window_);
  }

  TextScreen& screen_;
  const std::string title_;
  PresenterThread thread_;
  std::optional<ScreenListeners> listeners_;
  FramePacer pacer_;
  std::atomic<bool> stop_{false};
  std::atomic<int> beeps_{0};
  std::atomic<bool> wake_pending_{false};
  // Held while pushing the wake event, so that SDL is not shut down meanwhile.
  std::mutex wake_lock_;
  bool closing_ = false;
  Uint32 wake_event_ = SDL_USEREVENT;

  // Used on the window thread only.
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;   // the surface in the desktop's colours, for full screen
  SDL_Surface* canvas_ = nullptr;  // where the picture was drawn last
  bool screen_saver_was_enabled_ = false;
  bool first_paint_ = true;
  bool present_needed_ = true;
  KeyTranslator keys_;
  KeyActions actions_;
  std::unique_ptr<SdlBeep> beep_;
  // The screen as it was last taken, and the cells the frame shows.
  ScreenCopy copy_;
  std::array<Cell, kColumns * ScreenState::kRows> shown_{};
  std::array<uint8_t, kWidth * kBandHeight> indices_{};  // one band
  std::array<uint32_t, 256> colours_{};
  CursorBlink blink_;
  CursorBlink::Mark cursor_;        // the cursor of the frame being drawn
  CursorBlink::Mark drawn_cursor_;  // the one the frame shows
};

}  // namespace

}  // namespace presenter

// The module's entry (screen/presenter/window_module.h).
extern "C" __attribute__((visibility("default"))) presenter::Presenter* irdump_open_window(
    screen::TextScreen* screen, const char* title) {
  auto window = std::make_unique<presenter::SdlWindow>(*screen, title);
  if (!window->Start()) return nullptr;
  return window.release();
}
