#include "screen/presenter/beep_windows.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace presenter {

namespace {

constexpr DWORD kFrequency = 1000;
constexpr DWORD kDurationMs = 250;
// Beeps asked for faster than they sound (a held key) are dropped beyond
// this many waiting, so the tone stops soon after the key is released.
constexpr int kMostWaiting = 2;

}  // namespace

WindowsBeep::WindowsBeep() : thread_([this] { Run(); }) {}

WindowsBeep::~WindowsBeep() {
  {
    std::lock_guard guard(lock_);
    stop_ = true;
  }
  wanted_.notify_one();
  thread_.join();
}

void WindowsBeep::Sound() {
  {
    std::lock_guard guard(lock_);
    if (waiting_ >= kMostWaiting) return;
    ++waiting_;
  }
  wanted_.notify_one();
}

void WindowsBeep::Run() {
  std::unique_lock guard(lock_);
  for (;;) {
    wanted_.wait(guard, [this] { return stop_ || waiting_ > 0; });
    if (stop_) return;
    --waiting_;
    guard.unlock();
    Beep(kFrequency, kDurationMs);
    guard.lock();
  }
}

}  // namespace presenter
