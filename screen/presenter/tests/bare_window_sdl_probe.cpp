// The least a program pays to show a capture's dots in an SDL window, the
// floor of irdump's window at line rate for scripts/measure_screen_load.py:
// one thread reads the durations from standard input (two bytes each), puts
// a dot in the next cell of a 100 x 37 grid that scrolls as irdump's does,
// and shows the changed rows at most once a frame period, the whole picture
// after a scroll, through the same window surface as irdump's window.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "screen/palette.h"
#include "screen/presenter/frame_pacer.h"
#include "screen/screen_state.h"
#include "screen/surface.h"

namespace {

using screen::Cell;
using screen::ScreenState;
using Clock = std::chrono::steady_clock;

// The sizes come from ScreenState, so the grid, the window and the rows that DrawTextRow fills
// keep the same measures.
constexpr int kColumns = ScreenState::kColumns;
constexpr int kRows = ScreenState::kRows;
constexpr int kBandHeight = ScreenState::kCellHeight;

// The cells lie row by row in one vector, and `changed` holds one flag per row for Show to draw
// and clear. Between calls `row` and `column` name a cell inside the grid, the one that the next
// dot takes.
struct Grid {
  std::vector<Cell> cells = std::vector<Cell>(kColumns * kRows);
  std::array<bool, kRows> changed{};
  int row = 0;
  int column = 0;

  // A dot in the last column moves on to the next row at once. On the last row the grid scrolls
  // instead and `row` stays, so the next dot starts the row just blanked.
  void PutDot() {
    cells[static_cast<size_t>(row * kColumns + column)] = {'.', 15, 0};
    changed[static_cast<size_t>(row)] = true;
    if (++column < kColumns) return;
    column = 0;
    if (row + 1 < kRows) {
      ++row;
      return;
    }
    // The ranges overlap, which a forward copy allows because the target begins before the source.
    std::copy(cells.begin() + kColumns, cells.end(), cells.begin());
    std::fill(cells.end() - kColumns, cells.end(), Cell{});
    // A scroll moves every row, so all of them have to be drawn again.
    changed.fill(true);
  }
};

// Draws the flagged rows and clears their flags, so a second call without new dots sends nothing
// to the window.
void Show(SDL_Window* window, Grid& grid, const std::array<uint32_t, 256>& colours) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  std::array<uint8_t, ScreenState::kWidth * kBandHeight> indices{};
  std::vector<SDL_Rect> rects;
  for (int row = 0; row < kRows; ++row) {
    if (!grid.changed[static_cast<size_t>(row)]) continue;
    grid.changed[static_cast<size_t>(row)] = false;
    screen::DrawTextRow(std::span<const Cell>(grid.cells).subspan(row * kColumns, kColumns),
                        indices.data(), ScreenState::kWidth);
    for (int y = 0; y < kBandHeight; ++y) {
      // The pitch counts bytes and may exceed the row's pixels, so the offset is taken on a byte
      // pointer before the cast.
      auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                               (row * kBandHeight + y) * surface->pitch);
      for (int x = 0; x < ScreenState::kWidth; ++x)
        line[x] = colours[indices[y * ScreenState::kWidth + x]];
    }
    // Neighbouring rows share one rectangle: changed rows 3, 4 and 6 give two, the first two bands
    // high.
    if (!rects.empty() && rects.back().y + rects.back().h == row * kBandHeight) {
      rects.back().h += kBandHeight;
    } else {
      rects.push_back({0, row * kBandHeight, ScreenState::kWidth, kBandHeight});
    }
  }
  if (!rects.empty())
    SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace

int main() {
  // Has to be set before the window's surface is first asked for, or SDL may back it with an
  // accelerated texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       ScreenState::kWidth, ScreenState::kHeight, SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  const SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return 1;
  // Palette colours are converted to the surface's pixel format once, so that Show only looks them
  // up.
  std::array<uint32_t, 256> colours{};
  const std::array<screen::Rgb, 256> palette = screen::DefaultPalette();
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = SDL_MapRGB(surface->format, palette[i].red, palette[i].green, palette[i].blue);
  }
  Grid grid;
  // Makes the first frame paint the whole window, even before input arrives.
  grid.changed.fill(true);
  Clock::time_point next_frame{};
  // Kept across reads, since a read may end inside a duration: after three bytes one dot is out,
  // and the next read's first byte completes the second.
  bool odd_byte = false;
  for (;;) {
    // Taken before the read, so dots that arrive in an idle pass are shown in the next pass, whose
    // wait ends at the frame's due time.
    const bool pending =
        std::find(grid.changed.begin(), grid.changed.end(), true) != grid.changed.end();
    // With nothing to draw the wait still ends each second, so that window events are handled.
    int timeout_ms = 1000;
    if (pending) {
      // Rounded up, because 0.4 ms cut to 0 would spin until the frame is due. A time already past
      // becomes 0, as a negative timeout makes poll wait without limit.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_frame - Clock::now());
      timeout_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) > 0) {
      std::array<char, 4096> bytes;
      const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
      if (count <= 0) break;
      for (ssize_t i = 0; i < count; ++i) {
        if (odd_byte) grid.PutDot();
        odd_byte = !odd_byte;
      }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return 0;
    }
    // The period runs from before the drawing, so the time that Show takes counts towards it.
    if (const Clock::time_point now = Clock::now(); pending && now >= next_frame) {
      Show(window, grid, colours);
      next_frame = now + presenter::FramePacer::kFramePeriod;
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
