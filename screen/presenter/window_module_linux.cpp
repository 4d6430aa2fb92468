#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "screen/presenter/presenter.h"
#include "screen/presenter/window_module.h"

namespace presenter {

namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// SDL shows a window only on an X or a Wayland display, or with the driver
// the user names.
bool WindowMayOpen() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
}

// The module lies beside the program in the build, and in the library
// folder of an installed one. It stays loaded to the end: the window's code
// runs until then.
void* LoadWindowModule() {
  if (!WindowMayOpen()) return nullptr;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return nullptr;
  const std::filesystem::path folder = program.parent_path();
  for (const std::filesystem::path& module :
       {folder / kWindowModuleName,
        folder / IRDUMP_WINDOW_MODULE_FROM_PROGRAM / kWindowModuleName}) {
    if (void* loaded = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) return loaded;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Presenter> OpenWindowPresenter(screen::TextScreen& screen,
                                               const std::string& title) {
  void* module = LoadWindowModule();
  if (module == nullptr) return nullptr;
  auto* open = reinterpret_cast<OpenWindowFunction*>(dlsym(module, kOpenWindowSymbol));
  if (open == nullptr) return nullptr;
  return std::unique_ptr<Presenter>(open(&screen, title.c_str()));
}

void ShowWindowMessageBox(const std::string& title, const std::string& text) {
  void* module = LoadWindowModule();
  if (module == nullptr) return;
  auto* show = reinterpret_cast<MessageBoxFunction*>(dlsym(module, kMessageBoxSymbol));
  if (show != nullptr) show(title.c_str(), text.c_str());
}

}  // namespace presenter
