// Drives the text screen in a real SDL window for window_sdl_test.py; the
// modes are in support/window_probe.h.
//
// With WINDOW_SDL_PROBE_NO_USER_EVENTS set, the probe takes every user event
// type of SDL before the window opens, so that the window finds none left.
#include <SDL_events.h>

#include <cstdlib>

#include "support/window_probe.h"

int main(int argc, char** argv) {
  if (std::getenv("WINDOW_SDL_PROBE_NO_USER_EVENTS") != nullptr) {
    SDL_RegisterEvents(SDL_LASTEVENT - SDL_USEREVENT);
  }
  return presenter::RunProbe(argc, argv, "window_sdl_probe");
}
