/*
 * Maps a port number to the path of its device. PortConfigDir finds the folder of the user's own
 * names, and PortDevicePath looks there before it falls back to the numbered serial device.
 */
#include "capture/port_device.h"

#include <string>
#include <system_error>

namespace {

std::filesystem::path AbsoluteOrEmpty(const char* value) {
  if (value == nullptr) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path PortConfigDir(const char* xdg_config_home, const char* home) {
  std::filesystem::path base = AbsoluteOrEmpty(xdg_config_home);
  if (base.empty()) {
    const std::filesystem::path home_dir = AbsoluteOrEmpty(home);
    if (home_dir.empty()) return {};
    base = home_dir / ".config";
  }
  return base / "irdump";
}

std::filesystem::path PortDevicePath(uint32_t number, const std::filesystem::path& config_dir) {
  if (number == 0) return {};
  if (!config_dir.empty()) {
    const std::filesystem::path named = config_dir / ("COM" + std::to_string(number));
    std::error_code error;
    // With the error_code overload a failed lookup throws nothing and counts as no entry, so the
    // fallback applies.
    if (std::filesystem::exists(std::filesystem::symlink_status(named, error))) return named;
  }
  return "/dev/ttyS" + std::to_string(number - 1);
}
