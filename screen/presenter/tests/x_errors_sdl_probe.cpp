// For x_errors_sdl_test.py: on the display of DISPLAY, sends an event to a
// window that is already gone, as SDL's late wake-up does, and then asks for
// that window to be mapped, an error of another kind. Prints a line after
// each; Xlib's default handler ends the program at an error it gets.
#include <X11/Xlib.h>

#include <cstdio>

#include "screen/presenter/x_errors_sdl.h"

int main() {
  presenter::LetLateWakeUpsPass();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent wake_up{};
  wake_up.xclient.type = ClientMessage;
  wake_up.xclient.window = gone;
  wake_up.xclient.format = 8;
  XSendEvent(display, gone, False, NoEventMask, &wake_up);
  XSync(display, False);
  std::puts("the late wake-up passed");
  std::fflush(stdout);
  XMapWindow(display, gone);
  XSync(display, False);
  std::puts("the map passed");
  return 0;
}
