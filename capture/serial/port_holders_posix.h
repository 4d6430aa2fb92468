#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace serial {

// Where the holders of a serial device show: the process folder of the
// system and the folders of the UUCP lock files.
struct PortHolderPlaces {
  std::filesystem::path processes = "/proc";
  std::vector<std::filesystem::path> lock_folders = {"/var/lock", "/run/lock"};
};

// Another program that uses the serial device `device` (a path, perhaps a
// link), as far as this program can see it: a live process named in the
// UUCP lock file LCK..<name of the device> that terminal programs make, or
// another process of this user (of any user, for root) that has the device
// open. The program that made a pseudo-terminal, and holds its other side,
// is the line's far end and no holder. Says who it is ("cat (process 1234)"),
// or nothing when there is none.
std::optional<std::string> FindPortHolder(const std::filesystem::path& device,
                                          const PortHolderPlaces& places = {});

}  // namespace serial
