// The least a program that shows a prompt on its terminal does, the floor
// of irdump's start on the terminal for scripts/measure_startup.py: it opens
// the terminal, puts it in raw mode on the alternate screen, writes
// irdump's first prompt and waits for a key.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string_view>

int main() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 1;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return 1;
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  constexpr std::string_view kScreen = "\x1b[?1049h\x1b[2J\x1b[1;1HBitte Com Port eingeben ";
  if (write(fd, kScreen.data(), kScreen.size()) < 0) return 1;
  char key = 0;
  if (read(fd, &key, 1) < 0) return 1;
  constexpr std::string_view kLeave = "\x1b[?1049l";
  if (write(fd, kLeave.data(), kLeave.size()) < 0) return 1;
  tcsetattr(fd, TCSANOW, &saved);
  close(fd);
  return 0;
}
