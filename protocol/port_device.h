#pragma once

#include <cstdint>
#include <filesystem>

namespace protocol {

// The device that port COM<number> opens: the entry COM<number> of
// `config_dir` when it exists (usually a symbolic link to a device such as
// /dev/ttyUSB0; a link whose target is gone still counts, so that the open
// fails rather than reaching another device), otherwise /dev/ttyS<number-1>.
// Nothing but the number enters the path. Empty for number 0.
std::filesystem::path PortDevicePath(uint32_t number, const std::filesystem::path& config_dir);

// The same in the port folder that this process's environment names.
std::filesystem::path UserPortDevicePath(uint32_t number);

}  // namespace protocol
