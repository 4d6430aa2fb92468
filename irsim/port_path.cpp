/*
 * Takes the first absolute path of the two values, adds /.config only to the home one, and joins
 * the names as plain text without touching the file system.
 */
#include "irsim/port_path.h"

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::optional<PortPath> PortPathFor(const char* xdg_config_home, const char* home, int32_t port) {
  std::string config;
  if (IsAbsolute(xdg_config_home)) {
    config = xdg_config_home;
  } else if (IsAbsolute(home)) {
    config = std::string(home) + "/.config";
  } else {
    return std::nullopt;
  }
  PortPath path;
  path.directory = config + "/irdump";
  path.link = path.directory + "/COM" + std::to_string(port);
  return path;
}
