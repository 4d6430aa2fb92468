#include "screen/presenter/x_errors_sdl.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <mutex>

namespace presenter {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler previous_handler = nullptr;

int HandleError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return previous_handler(display, error);
}

}  // namespace

void LetLateWakeUpsPass() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    // SDL loads the same Xlib and unloads it at its end; this handle keeps
    // it, and the handler with it, for the rest of the run.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xlib == nullptr) return;
    auto* set_handler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (set_handler != nullptr) previous_handler = set_handler(HandleError);
  });
}

}  // namespace presenter
