#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace presenter {

// The 1000 Hz, 250 ms beep. Windows sounds it only while the program waits
// in the call, so a thread of its own does that and the program goes on.
class WindowsBeep {
 public:
  WindowsBeep();
  WindowsBeep(const WindowsBeep&) = delete;
  WindowsBeep& operator=(const WindowsBeep&) = delete;
  ~WindowsBeep();

  // Queues one beep behind the one sounding; returns at once.
  void Sound();

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable wanted_;
  int waiting_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace presenter
