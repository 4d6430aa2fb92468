#include "screen/presenter/presenter_thread.h"

#include <future>
#include <utility>

namespace presenter {

bool PresenterThread::Start(std::function<bool()> open, std::function<void()> run) {
  std::promise<bool> opened;
  std::future<bool> result = opened.get_future();
  // The thread owns the promise: it still uses it while the answer arrives here.
  thread_ = std::thread(
      [promise = std::move(opened), open = std::move(open), run = std::move(run)]() mutable {
        const bool ok = open();
        promise.set_value(ok);
        if (ok) run();
      });
  if (result.get()) return true;
  thread_.join();
  return false;
}

void PresenterThread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace presenter
