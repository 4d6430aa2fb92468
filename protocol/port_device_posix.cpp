/*
 * Turns a port number into the path to open, preferring the entry in the user's port folder to the
 * numbered serial device.
 */
#include <cstdlib>
#include <string>
#include <system_error>

#include "protocol/line_protocol.h"
#include "protocol/port_device.h"

namespace protocol {

std::filesystem::path PortDevicePath(uint32_t number, const std::filesystem::path& config_dir) {
  if (number == 0) return {};
  if (!config_dir.empty()) {
    const std::filesystem::path named = PortLinkPath(config_dir, number);
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link is still returned.
    if (std::filesystem::exists(std::filesystem::symlink_status(named, error))) return named;
  }
  // Number 0 has returned above, so the subtraction cannot wrap.
  return "/dev/ttyS" + std::to_string(number - 1);
}

std::filesystem::path UserPortDevicePath(uint32_t number) {
  return PortDevicePath(number, PortConfigDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
}

}  // namespace protocol
