// The text screen in a GDI window: the model's cells are copied under its
// lock and drawn outside it into an 8-bit DIB section with the model's palette, and the window's
// key messages become the same key codes as in the other window. The window lives on a thread of
// its own, which owns every GDI object.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "screen/presenter/beep_windows.h"
#include "screen/presenter/cursor_blink.h"
#include "screen/presenter/frame_pacer.h"
#include "screen/presenter/presenter.h"
#include "screen/presenter/presenter_thread.h"
#include "screen/presenter/virtual_keys.h"
#include "screen/presenter/window_scale.h"
#include "screen/screen_copy.h"
#include "screen/surface.h"
#include "screen/text_screen.h"

namespace presenter {

using namespace screen;

namespace {

constexpr int kWidth = ScreenState::kWidth;
constexpr int kHeight = ScreenState::kHeight;
constexpr int kBands = ScreenState::kBands;
constexpr int kBandHeight = ScreenState::kCellHeight;
using Clock = FramePacer::Clock;
constexpr UINT_PTR kFrameTimer = 1;
// Due when the line editor's cursor blinks next.
constexpr UINT_PTR kBlinkTimer = 2;
constexpr int kStandardDpi = 96;
// Posted by the program's thread: the window closes.
constexpr UINT kCloseMessage = WM_APP + 1;
// Posted by the screen when what it shows changed.
constexpr UINT kChangedMessage = WM_APP + 2;
constexpr wchar_t kClassName[] = L"irdump text screen";
// A caption with close, minimise and maximise buttons, no sizing border.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

int BandTop(int band) { return band * kBandHeight; }

bool IsDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

std::wstring Widened(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return L"";
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return wide;
}

// Where the surface is shown in `area`, with its aspect kept.
RECT Letterboxed(const RECT& area) {
  const FittedArea fitted = FitSurface(area.right - area.left, area.bottom - area.top);
  const int left = area.left + fitted.left;
  const int top = area.top + fitted.top;
  return {left, top, left + fitted.width, top + fitted.height};
}

// The 8-bit DIB section that holds a copy of the surface, top row first.
struct SurfaceBitmap {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};

class GdiWindow final : public Presenter {
 public:
  GdiWindow(TextScreen& screen, std::string title) : screen_(screen), title_(std::move(title)) {}
  GdiWindow(const GdiWindow&) = delete;
  GdiWindow& operator=(const GdiWindow&) = delete;

  ~GdiWindow() override {
    if (!thread_.Running()) return;  // never opened
    listeners_.reset();
    PostMessageW(window_, kCloseMessage, 0, 0);
    thread_.Join();
  }

  // Starts the window thread; false when no window could be opened.
  bool Start() {
    const auto open = [this] {
      if (Open()) return true;
      Close();
      return false;
    };
    if (!thread_.Start(open, [this] {
          Loop();
          Close();
        })) {
      return false;
    }
    beep_ = std::make_unique<WindowsBeep>();
    // Called under the screen's lock: posting never waits. While the screen
    // keeps changing the window looks by itself.
    listeners_.emplace(
        screen_,
        [this] {
          if (pacer_.NeedsWake()) PostMessageW(window_, kChangedMessage, 0, 0);
        },
        [this] { beep_->Sound(); });
    // What changed before the listeners were there.
    PostMessageW(window_, kChangedMessage, 0, 0);
    return true;
  }

 private:
  bool Open() {
    instance_ = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &GdiWindow::Procedure;
    window_class.hInstance = instance_;
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The program's own icon, resource 1, where the program has one.
    window_class.hIcon = LoadIconW(window_class.hInstance, MAKEINTRESOURCEW(1));
    if (window_class.hIcon == nullptr) {
      window_class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    }
    window_class.lpszClassName = kClassName;
    if (RegisterClassExW(&window_class) == 0) return false;
    class_registered_ = true;
    if (!CreateSurfaceBitmap()) return false;
    if (!CreateCentredWindow()) return false;
    // The screen saver and display sleep stay away while the window is open.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    execution_state_set_ = true;
    Refresh();
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    SetFocus(window_);
    return true;
  }

  bool CreateSurfaceBitmap() {
    SurfaceBitmap info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = kWidth;
    info.header.biHeight = -kHeight;  // top row first, as the surface
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
    memory_dc_ = CreateCompatibleDC(nullptr);
    if (memory_dc_ == nullptr) return false;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(memory_dc_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                               &bits, nullptr, 0);
    if (bitmap_ == nullptr) return false;
    pixels_ = static_cast<uint8_t*>(bits);
    old_bitmap_ = SelectObject(memory_dc_, bitmap_);
    return true;
  }

  // The window takes the size the display's scale asks for, as far as the
  // work area allows; the picture inside is scaled by a whole factor.
  bool CreateCentredWindow() {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    const int frame_width = frame.right - frame.left;
    const int frame_height = frame.bottom - frame.top;
    RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &desktop, 0);
    scale_ = ScaleWindow(DisplayDpi(), desktop.right - desktop.left - frame_width,
                         desktop.bottom - desktop.top - frame_height);
    const int width = scale_.client_width + frame_width;
    const int height = scale_.client_height + frame_height;
    // Centred, but never with the title bar above the desktop.
    const int left = std::max(desktop.left, (desktop.left + desktop.right - width) / 2);
    const int top = std::max(desktop.top, (desktop.top + desktop.bottom - height) / 2);
    window_ = CreateWindowExW(0, kClassName, Widened(title_).c_str(), kWindowStyle, left, top,
                              width, height, nullptr, nullptr, instance_, this);
    return window_ != nullptr;
  }

  // The program declares itself aware of the display's scale, so the system
  // tells the true dots per inch and does not stretch the window blurred.
  static int DisplayDpi() {
    HDC display = GetDC(nullptr);
    const int dpi = display != nullptr ? GetDeviceCaps(display, LOGPIXELSX) : kStandardDpi;
    if (display != nullptr) ReleaseDC(nullptr, display);
    return dpi > 0 ? dpi : kStandardDpi;
  }

  // Whether the window shows the surface other than pixel for pixel.
  bool Scaled() const {
    return full_screen_ || scale_.client_width != kWidth || scale_.client_height != kHeight;
  }

  void Close() {
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    if (execution_state_set_) SetThreadExecutionState(ES_CONTINUOUS);
    if (memory_dc_ != nullptr) {
      if (old_bitmap_ != nullptr) SelectObject(memory_dc_, old_bitmap_);
      DeleteDC(memory_dc_);
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (class_registered_) UnregisterClassW(kClassName, instance_);
  }

  // Key downs are decided before TranslateMessage, so that a key that
  // queues a code of its own makes no character message as well.
  void Loop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      const bool key_down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
      if (key_down && message.hwnd == window_ && HandleKeyDown(message.wParam, message.lParam)) {
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  // True when the key down is dealt with; false leaves it to its character.
  bool HandleKeyDown(WPARAM key, LPARAM details) {
    VirtualKeyPress press;
    press.key = static_cast<unsigned>(key);
    press.extended = (details & (LPARAM{1} << 24)) != 0;
    press.modifiers = {
        .shift = IsDown(VK_SHIFT), .ctrl = IsDown(VK_CONTROL), .alt = IsDown(VK_MENU)};
    press.alt_gr = IsDown(VK_RMENU) && IsDown(VK_LCONTROL);
    press.main_character = MapVirtualKeyW(press.key, MAPVK_VK_TO_CHAR) & 0x7FFF;
    const KeyDecision decision = DecideKey(press);
    switch (decision.kind) {
      case KeyDecision::Kind::kCharacter:
        return false;
      case KeyDecision::Kind::kCode:
        screen_.QueueKey(decision.code);
        return true;
      case KeyDecision::Kind::kToggleFullScreen:
        ToggleFullScreen();
        return true;
      case KeyDecision::Kind::kNothing:
        return true;
    }
    return true;
  }

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<GdiWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, w, l);
    return self->Handle(window, message, w, l);
  }

  LRESULT Handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
      case WM_CHAR:
        OnCharacter(static_cast<char16_t>(w));
        return 0;
      case WM_SYSCHAR:  // no menu, no beep
        return 0;
      case WM_CLOSE:  // the close button: a key for the program, the window stays
        screen_.QueueKey(kKeyClose);
        return 0;
      case WM_SYSCOMMAND:
        return OnSystemCommand(window, message, w, l);
      case kChangedMessage:
        OnChanged();
        return 0;
      case WM_TIMER:
        OnTimer(w);
        return 0;
      case WM_ERASEBKGND:  // the paint covers everything
        return 1;
      case WM_PAINT:
        Paint();
        return 0;
      case kCloseMessage:
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        if (frame_timer_set_) KillTimer(window, kFrameTimer);
        KillTimer(window, kBlinkTimer);
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(window, message, w, l);
    }
  }

  LRESULT OnSystemCommand(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (w & 0xFFF0) {
      case SC_KEYMENU:  // neither Alt nor F10 opens the menu
      case SC_SCREENSAVE:
      case SC_MONITORPOWER:
        return 0;
      case SC_CLOSE:
        screen_.QueueKey(kKeyClose);
        return 0;
      case SC_MAXIMIZE:  // maximising means full screen: the surface has one size
        ToggleFullScreen();
        return 0;
      default:
        return DefWindowProcW(window, message, w, l);
    }
  }

  // A character outside the basic plane has no code page 437 form.
  void OnCharacter(char16_t character) {
    if (character >= 0xD800 && character <= 0xDFFF) return;
    const int32_t code = CharacterCode(character);
    if (code >= 0) screen_.QueueKey(code);
  }

  // A failed switch leaves the window as it was.
  void ToggleFullScreen() {
    if (!full_screen_) {
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      if (!GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor) ||
          !GetWindowRect(window_, &windowed_frame_)) {
        return;
      }
      const RECT& area = monitor.rcMonitor;
      SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
      SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
      full_screen_ = true;
    } else {
      const RECT& frame = windowed_frame_;
      SetWindowLongPtrW(window_, GWL_STYLE, kWindowStyle | WS_VISIBLE);
      SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
      full_screen_ = false;
    }
    InvalidateRect(window_, nullptr, FALSE);
  }

  // A blink is a change of the picture, shown at the pacer's next frame.
  void OnTimer(UINT_PTR timer) {
    KillTimer(window_, timer);
    if (timer == kBlinkTimer) {
      OnChanged();
      return;
    }
    frame_timer_set_ = false;
    ShowWhenDue();
  }

  void OnChanged() {
    pacer_.Wanted();
    ShowWhenDue();
  }

  // Refreshes now when the pacer's frame is due, or sets the timer for it.
  void ShowWhenDue() {
    if (frame_timer_set_) return;  // the timer shows this change too
    const std::optional<Clock::time_point> due = pacer_.Due();
    if (!due) return;
    const Clock::time_point now = Clock::now();
    if (now >= *due) {
      Refresh();
      ShowWhenDue();  // a look again a frame period later
      return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now);
    if (SetTimer(window_, kFrameTimer, static_cast<UINT>(wait.count()), nullptr) != 0) {
      frame_timer_set_ = true;
    } else {
      Refresh();
    }
  }

  // Copies the changed rows of the screen under its lock, then draws them
  // into the bitmap and asks for those bands to be painted; so too the rows
  // the cursor's underline leaves or goes to.
  void Refresh() {
    pacer_.Looking();
    screen_.Present([this](const ScreenPicture& picture) { copy_.Take(picture); });
    const bool changed = copy_.AnyChanged();
    const Clock::time_point now = Clock::now();
    pacer_.Shown(now, changed);
    const CursorBlink::Mark cursor =
        blink_.At(now, copy_.ReadingLine(), copy_.CursorRow(), copy_.CursorColumn());
    SetBlinkTimer(now);
    if (!changed && cursor == drawn_cursor_) return;
    if (!palette_set_) SetPalette(copy_.Palette());
    GdiFlush();  // GDI is done with the bitmap's memory
    for (int band = 0; band < kBands; ++band) {
      const bool cursor_band =
          cursor != drawn_cursor_ && (OnBand(cursor, band) || OnBand(drawn_cursor_, band));
      if (!copy_.Changed(band) && !cursor_band) continue;
      uint8_t* band_pixels = pixels_ + static_cast<size_t>(BandTop(band)) * kWidth;
      DrawBand(copy_.Cells(), copy_.ClearColour(), band, band_pixels, kWidth);
      DrawCursor(cursor, band, copy_.Cells(), band_pixels, kWidth);
      InvalidateBand(band);
    }
    drawn_cursor_ = cursor;
  }

  static bool OnBand(const CursorBlink::Mark& mark, int band) {
    return mark.shown && mark.row == band;
  }

  // The timer replaces the one set before; without a line read there is none.
  void SetBlinkTimer(Clock::time_point now) {
    const std::optional<Clock::time_point> blink = blink_.NextChange();
    if (!blink) {
      KillTimer(window_, kBlinkTimer);
      return;
    }
    const auto wait = std::max(std::chrono::ceil<std::chrono::milliseconds>(*blink - now),
                               std::chrono::milliseconds(USER_TIMER_MINIMUM));
    SetTimer(window_, kBlinkTimer, static_cast<UINT>(wait.count()), nullptr);
  }

  void SetPalette(const std::array<Rgb, 256>& palette) {
    std::array<RGBQUAD, 256> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
      colours[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
    }
    SetDIBColorTable(memory_dc_, 0, 256, colours.data());
    palette_set_ = true;
    InvalidateRect(window_, nullptr, FALSE);
  }

  void InvalidateBand(int band) {
    if (Scaled()) {
      InvalidateRect(window_, nullptr, FALSE);
      return;
    }
    const RECT rows{0, BandTop(band), kWidth, BandTop(band) + BandHeight(band)};
    InvalidateRect(window_, &rows, FALSE);
  }

  void Paint() {
    PAINTSTRUCT paint;
    HDC target = BeginPaint(window_, &paint);
    if (Scaled()) {
      PaintLetterboxed(target);
    } else {
      const RECT& dirty = paint.rcPaint;
      BitBlt(target, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top,
             memory_dc_, dirty.left, dirty.top, SRCCOPY);
    }
    EndPaint(window_, &paint);
  }

  // Full screen shows the same surface, scaled with its aspect kept; a
  // window on a scaled display shows it scaled by its whole factor.
  void PaintLetterboxed(HDC target) {
    RECT area;
    GetClientRect(window_, &area);
    const FittedArea& picture = scale_.picture;
    const RECT shown = full_screen_ ? Letterboxed(area)
                                    : RECT{picture.left, picture.top, picture.left + picture.width,
                                           picture.top + picture.height};
    const int saved = SaveDC(target);
    ExcludeClipRect(target, shown.left, shown.top, shown.right, shown.bottom);
    FillRect(target, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RestoreDC(target, saved);
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top,
               memory_dc_, 0, 0, kWidth, kHeight, SRCCOPY);
  }

  TextScreen& screen_;
  const std::string title_;
  PresenterThread thread_;
  std::unique_ptr<WindowsBeep> beep_;
  std::optional<ScreenListeners> listeners_;
  FramePacer pacer_;  // the window thread's, but for NeedsWake

  // Used on the window thread only, but for `window_`, which the program's
  // thread reads (to post the close) once the window is open.
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  bool class_registered_ = false;
  bool execution_state_set_ = false;
  HDC memory_dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  uint8_t* pixels_ = nullptr;
  ScreenCopy copy_;
  bool frame_timer_set_ = false;
  bool palette_set_ = false;
  bool full_screen_ = false;
  RECT windowed_frame_{};
  WindowScale scale_ = ScaleWindow(kStandardDpi, kWidth, kHeight);
  CursorBlink blink_;
  CursorBlink::Mark drawn_cursor_;  // the one the bitmap shows
};

}  // namespace

std::unique_ptr<Presenter> OpenWindowPresenter(TextScreen& screen, const std::string& title) {
  auto window = std::make_unique<GdiWindow>(screen, title);
  if (!window->Start()) return nullptr;
  return window;
}

}  // namespace presenter
