/*
 * Drives a real text screen from the command line and records what it should show and which keys
 * reached it. RunProbe picks the mode; each mode makes its own TextScreen and opens a presenter on
 * it. The keys mode polls the screen's queue, logs and prints each code, and rewrites the expected
 * picture from the screen's state once the queue is empty.
 */
#include "support/window_probe.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "screen/key_queue.h"
#include "screen/presenter/presenter.h"
#include "screen/surface.h"
#include "screen/tests/support/text_screen_inspector.h"
#include "screen/text_screen.h"

namespace presenter {

using namespace screen;

namespace {

constexpr int32_t kCtrlQ = 17;
// Extended keys are the scan code times 256 plus 255, here 60 * 256 + 255 = 15615.
constexpr int32_t kF2 = ExtendedKeyCode(60);

void ShowKnownTexts(TextScreen& screen) {
  // Full blocks show their colour in every pixel of the cell.
  for (int colour : {1, 4, 14}) {
    screen.SetForeground(colour);
    screen.PrintText("\xDB\xDB");
  }
  screen.SetForeground(15);
  screen.PrintText("\r\nHallo \x84\x94\x81\xE1 AZaz09\r\n");
  screen.SetForeground(10);
  // From row 2, 34 line feeds lead to row 36 and 99 spaces to column 99, so the block lands in the
  // bottom right cell of the 100 x 37 grid.
  screen.PrintText(std::string(34, '\n') + std::string(99, ' ') + "\xDB");
  screen.SetForeground(7);
}

// The surface through the palette, as a binary PPM; written aside and
// renamed, so that a reader never sees half a file.
void WriteExpected(TextScreen& screen, const std::filesystem::path& dir) {
  // The size is spelled out here while the buffer is sized from ScreenState, so the two must
  // change together.
  const std::string header = "P6\n800 600\n255\n";
  std::string ppm(header.size() + ScreenState::kWidth * ScreenState::kHeight * 3, '\0');
  ppm.replace(0, header.size(), header);
  TextScreenInspector::WithState(screen, [&ppm, &header](ScreenState& state) {
    char* out = ppm.data() + header.size();
    for (uint8_t index : SurfacePixels(state.Cells(), state.clear_colour)) {
      const Rgb& colour = state.palette[index];
      *out++ = static_cast<char>(colour.red);
      *out++ = static_cast<char>(colour.green);
      *out++ = static_cast<char>(colour.blue);
    }
  });
  const std::filesystem::path part = dir / "expected.ppm.part";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the rename.
  std::ofstream(part, std::ios::binary) << ppm;
  std::filesystem::rename(part, dir / "expected.ppm");
}

int RunKeys(const std::string& title, const std::filesystem::path& dir) {
  TextScreen screen;
  // Declared after the screen, so the presenter is destroyed first, while its screen still exists.
  std::unique_ptr<Presenter> presenter = OpenTextScreen(screen, title);
  ShowKnownTexts(screen);
  WriteExpected(screen, dir);
  std::ofstream keys(dir / "keys.txt");
  bool shown = true;
  for (;;) {
    const std::string key = screen.PollKey();
    if (key.empty()) {
      // The picture is written once the keys that came together are handled.
      if (!shown) WriteExpected(screen, dir);
      shown = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    const int32_t code = KeyCodeOfText(key);
    // std::endl flushes, so that a reader sees each key while the probe runs. Ctrl+Q is logged
    // too, before it ends the loop.
    keys << code << std::endl;
    if (code == kCtrlQ) return 0;
    screen.PrintText(std::to_string(code) + (code == kF2 ? "\a " : " "));
    shown = false;
  }
}

int RunIdle(const std::string& title) {
  TextScreen screen;
  std::unique_ptr<Presenter> presenter = OpenTextScreen(screen, title);
  ShowKnownTexts(screen);
  std::string line;
  // The lines are discarded; only the end of input matters.
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

int RunWhich(const std::string& title) {
  TextScreen screen;
  std::unique_ptr<Presenter> window = OpenWindowPresenter(screen, title);
  std::cout << (window ? "window" : "none") << std::endl;
  return 0;
}

}  // namespace

// `argc` counts the program's name, so "keys" with its two arguments makes 4. A wrong count gets
// the usage and 2, like an unknown mode.
int RunProbe(int argc, char** argv, const std::string& program) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "keys" && argc == 4) return RunKeys(argv[2], argv[3]);
  if (mode == "idle" && argc == 3) return RunIdle(argv[2]);
  if (mode == "which" && argc == 2) return RunWhich(program);
  std::cerr << "usage: " << program << " keys TITLE DIR | idle TITLE | which\n";
  return 2;
}

}  // namespace presenter
