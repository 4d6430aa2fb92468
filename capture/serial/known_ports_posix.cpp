/*
 * Gathers port names for display from two folders read in turn: the port entries of the config
 * folder, then the by-id links. A folder that cannot be opened gives an end iterator, so it adds
 * nothing and the other is still read. The list comes back in folder order; KnownPortsText sorts
 * it.
 */
#include <cstdlib>
#include <string>
#include <system_error>

#include "capture/serial/known_ports.h"
#include "protocol/line_protocol.h"

namespace serial {

namespace {

namespace fs = std::filesystem;

// Whether `name` is COM followed by a number, as the port entries are named.
bool IsPortEntry(const std::string& name) {
  // Plain "COM" is too short and "COM3x" has a non-digit after the prefix, so neither counts.
  return name.size() > 3 && name.compare(0, 3, "COM") == 0 &&
         name.find_first_not_of("0123456789", 3) == std::string::npos;
}

}  // namespace

std::vector<KnownPort> KnownLinuxPorts(const fs::path& config_dir, const fs::path& by_id_dir) {
  std::vector<KnownPort> ports;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(config_dir, error)) {
    const std::string name = entry.path().filename().string();
    if (!IsPortEntry(name)) continue;
    // An entry that is no link is the device itself.
    std::error_code link_error;
    const fs::path target = fs::read_symlink(entry.path(), link_error);
    ports.push_back({name, (link_error ? entry.path() : target).string()});
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(by_id_dir, error)) {
    std::error_code device_error;
    // A link to ../../ttyUSB0 resolves to /dev/ttyUSB0; a dangling one fails here and is left out.
    const fs::path device = fs::canonical(entry.path(), device_error);
    if (!device_error) ports.push_back({device.string(), entry.path().filename().string()});
  }
  return ports;
}

std::vector<KnownPort> KnownUserPorts() {
  return KnownLinuxPorts(
      protocol::PortConfigDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
      "/dev/serial/by-id");
}

}  // namespace serial
