// The least a program pays to take a key from an SDL window to its main
// thread, the floor of irdump's window for scripts/measure_key_path.py: a
// thread opens an SDL window titled "bare_keys" and sleeps in SDL's wait
// for events; each key pressed goes through a pipe to the main thread, which
// reports its arrival as key_path_posix_probe does: "ready" once the window
// is open, then a line "<CLOCK_MONOTONIC nanoseconds> <key code>" a key on
// the report descriptor. "q" ends the probe.
//
// Usage: bare_keys_sdl_probe REPORT_FD
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void Report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
}

// The window's thread: opens it, then hands on each key until "q".
void RunWindow(int wake_fd, int report_fd) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
  SDL_Window* window = SDL_CreateWindow("bare_keys", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        800, 600, SDL_WINDOW_SHOWN);
  if (window != nullptr) {
    SDL_FillRect(SDL_GetWindowSurface(window), nullptr, 0);
    SDL_UpdateWindowSurface(window);
    Report(report_fd, "ready");
    for (bool quit = false; !quit;) {
      SDL_Event event;
      if (SDL_WaitEvent(&event) == 0) break;
      if (event.type != SDL_KEYDOWN) continue;
      const auto code = static_cast<char>(event.key.keysym.sym & 0x7F);
      quit = code == 'q';
      if (write(wake_fd, &code, 1) != 1) break;
    }
    SDL_DestroyWindow(window);
  }
  SDL_Quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int report_fd = std::atoi(argv[1]);
  int wake[2];
  if (pipe(wake) != 0) return 1;
  std::thread window([&wake, report_fd] {
    RunWindow(wake[1], report_fd);
    close(wake[1]);
  });
  for (;;) {
    pollfd watched{wake[0], POLLIN, 0};
    if (poll(&watched, 1, -1) < 0) continue;
    char code = 0;
    if (read(wake[0], &code, 1) != 1) break;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    Report(report_fd, std::to_string(std::chrono::nanoseconds(now).count()) + " " +
                          std::to_string(static_cast<int>(code)));
    if (code == 'q') break;
  }
  window.join();
  return 0;
}
