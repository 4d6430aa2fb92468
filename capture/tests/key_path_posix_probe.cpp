// The key's way to the main loop, for scripts/measure_key_path.py. The
// screen opens as irdump opens it (the window when a display is set, else
// the terminal), its keys wake the wait of the serial port as in irdump,
// and the main thread waits as irdump's capture does when no byte comes:
// it looks at the keys, and sleeps in the port's wait when there is none.
// Each key's arrival on the main thread goes to the report descriptor as a
// line "<CLOCK_MONOTONIC nanoseconds> <key code>"; "q" ends the probe.
//
// With --bare, the floor on the terminal instead: a thread reads the
// terminal in raw mode and hands each byte to the main thread through a
// pipe, the least a program pays for a key read apart from its main thread.
//
// Usage: key_path_posix_probe REPORT_FD [--bare]; "ready" goes to the report
// descriptor once keys are taken.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "capture/serial/serial_port.h"
#include "screen/key_queue.h"
#include "screen/presenter/presenter.h"
#include "screen/text_screen.h"

namespace {

void Report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
}

void ReportArrival(int fd, int32_t code) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  Report(fd, std::to_string(std::chrono::nanoseconds(now).count()) + " " + std::to_string(code));
}

int RunProgramPath(int report_fd) {
  screen::TextScreen screen;
  std::unique_ptr<presenter::Presenter> shown = presenter::OpenTextScreen(screen, "key_path");
  if (!shown) return 1;
  std::unique_ptr<serial::SerialPort> port = serial::MakeSystemSerialPort();
  screen.SetKeyListener([&port] { port->WakeUp(); });
  Report(report_fd, "ready");
  for (;;) {
    const std::string key = screen.PollKey();
    if (key.empty()) {
      port->WaitForInput();
      continue;
    }
    ReportArrival(report_fd, screen::KeyCodeOfText(key));
    if (key == "q") break;
  }
  screen.SetKeyListener({});
  return 0;
}

int RunBare(int report_fd) {
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios modes{};
  int wake[2];
  if (tty < 0 || tcgetattr(tty, &modes) != 0 || pipe2(wake, O_CLOEXEC) != 0) return 1;
  termios raw = modes;
  cfmakeraw(&raw);
  tcsetattr(tty, TCSANOW, &raw);
  std::thread keys([tty, &wake] {
    for (;;) {
      pollfd watched{tty, POLLIN, 0};
      if (poll(&watched, 1, -1) < 0) continue;
      char bytes[256];
      const ssize_t count = read(tty, bytes, sizeof bytes);
      if (count <= 0 || write(wake[1], bytes, static_cast<size_t>(count)) != count) return;
      if (std::string_view(bytes, static_cast<size_t>(count)).find('q') != std::string_view::npos)
        return;
    }
  });
  Report(report_fd, "ready");
  for (bool quit = false; !quit;) {
    pollfd watched{wake[0], POLLIN, 0};
    if (poll(&watched, 1, -1) < 0) continue;
    char bytes[256];
    const ssize_t count = read(wake[0], bytes, sizeof bytes);
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      ReportArrival(report_fd, static_cast<uint8_t>(bytes[i]));
      quit = quit || bytes[i] == 'q';
    }
  }
  keys.join();
  tcsetattr(tty, TCSANOW, &modes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: key_path_posix_probe REPORT_FD [--bare]\n", stderr);
    return 2;
  }
  const int report_fd = std::atoi(argv[1]);
  const bool bare = argc > 2 && std::string_view(argv[2]) == "--bare";
  return bare ? RunBare(report_fd) : RunProgramPath(report_fd);
}
