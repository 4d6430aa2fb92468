#pragma once

#include <functional>
#include <thread>

namespace presenter {

// The thread of a window: a window system wants its window driven from the
// thread that opened it, so the window is opened, run and closed there.
class PresenterThread {
 public:
  PresenterThread() = default;
  PresenterThread(const PresenterThread&) = delete;
  PresenterThread& operator=(const PresenterThread&) = delete;
  ~PresenterThread() { Join(); }

  // Runs `open` on a new thread and waits for its answer; when it is true,
  // `run` follows on that thread, and Start returns true. When it is false
  // the thread has ended by the time Start returns.
  bool Start(std::function<bool()> open, std::function<void()> run);
  // Waits for `run` to end; nothing when no thread runs.
  void Join();
  bool Running() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

}  // namespace presenter
