// Shows a TextScreen on the terminal for a script to drive: known texts in
// known colours, one line read with the line editor, then every key polled.
// The log file (the one argument) gets "pid <n>", "line <codes>" and one
// "key <code>" line per key. Keys that end it: "q" returns from main (the
// presenter's destructor), "x" calls exit(-1). "b" rings the bell.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "screen/key_queue.h"
#include "screen/presenter/presenter.h"
#include "screen/text_screen.h"

namespace {

using namespace screen;
using namespace presenter;

void Log(FILE* log, const std::string& line) {
  std::fputs((line + "\n").c_str(), log);
  std::fflush(log);
}

void ShowKnownTexts(TextScreen& screen) {
  screen.PrintText("Terminal probe\r\n");
  // Box drawing, umlauts, sharp s and the glyphs of control codes 1 to 3.
  screen.PrintText(
      "\xC9\xCD\xCD\xBB \x84\x94\x81\x8E\x99\x9A\xE1 \x01\x02\x03 \xB0\xB1\xB2\xDB\r\n");
  for (int colour = 0; colour < 16; ++colour) {
    screen.SetForeground(colour);
    screen.PrintText(std::string(1, "0123456789ABCDEF"[colour]));
  }
  screen.SetForeground(15);
  screen.PrintText("\r\n");
  std::string wrapped;
  for (int i = 0; i < 12; ++i) wrapped += "0123456789";
  screen.PrintText(wrapped + "\r\n");
}

std::string Codes(const std::string& text) {
  std::string codes;
  for (char c : text) codes += " " + std::to_string(static_cast<uint8_t>(c));
  return codes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_posix_probe <log file>\n");
    return 2;
  }
  FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  TextScreen screen;
  std::unique_ptr<Presenter> presenter = OpenTerminalPresenter(screen);
  if (!presenter) {
    std::fprintf(stderr, "terminal_posix_probe: no terminal\n");
    return 2;
  }
  Log(log, "pid " + std::to_string(getpid()));
  ShowKnownTexts(screen);

  screen.PrintText("Eingabe: ");
  const std::string line = screen.ReadLine();
  Log(log, "line" + Codes(line));
  screen.PrintText("\r\nZeile: " + line + "\r\n");

  for (;;) {
    const std::string key = screen.PollKey();
    if (key.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    const int32_t code = KeyCodeOfText(key);
    Log(log, "key " + std::to_string(code));
    screen.PrintText("Taste " + std::to_string(code) + "\r\n");
    if (code == 'q') return 0;
    if (code == 'x') std::exit(-1);
    if (code == 'b') screen.PrintText("\a");
  }
}
