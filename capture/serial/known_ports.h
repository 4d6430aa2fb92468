#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace serial {

// The serial ports that the system knows, listed in the reason of an open
// that found no port of the number typed, so that the user sees which
// numbers there are.
struct KnownPort {
  std::string name;    // what the user types or links: "COM3", or a device file
  std::string device;  // the system's name of its device
};

// "the ports there are: COM3 (\Device\USBSER000), COM12 (\Device\Serial1)",
// ordered by name and by the number that ends it (COM3 before COM12);
// "there is no serial port" when there are none.
std::string KnownPortsText(std::vector<KnownPort> ports);

// On Linux: the COM<n> entries of `config_dir` with the devices they name,
// then the devices that `by_id_dir` (/dev/serial/by-id) names, each with the
// name that tells what it is. Either folder may be missing.
std::vector<KnownPort> KnownLinuxPorts(const std::filesystem::path& config_dir,
                                       const std::filesystem::path& by_id_dir);

// The same for this user: the port folder that the environment names, and
// /dev/serial/by-id.
std::vector<KnownPort> KnownUserPorts();

}  // namespace serial
