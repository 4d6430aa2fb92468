/*
 * Builds port names and the path of a port's link in the user's configuration directory.
 */
#include "protocol/line_protocol.h"

#include <string>

namespace protocol {

namespace {

std::filesystem::path AbsoluteOrEmpty(const char* value) {
  if (value == nullptr) return {};
  std::filesystem::path path(value);
  // A relative path counts as unset, so the result does not depend on the working directory.
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::string PortName(int64_t number) {
  return std::string(kPortNamePrefix) + std::to_string(number);
}

std::filesystem::path PortConfigDir(const char* xdg_config_home, const char* home) {
  std::filesystem::path base = AbsoluteOrEmpty(xdg_config_home);
  if (base.empty()) {
    const std::filesystem::path home_dir = AbsoluteOrEmpty(home);
    // An empty result tells the caller that neither variable gave an absolute path.
    if (home_dir.empty()) return {};
    base = home_dir / ".config";
  }
  return base / "irdump";
}

std::filesystem::path PortLinkPath(const std::filesystem::path& config_dir, uint32_t number) {
  return config_dir / PortName(number);
}

}  // namespace protocol
