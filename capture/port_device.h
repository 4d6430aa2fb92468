#pragma once

#include <cstdint>
#include <filesystem>

// The folder where the user names the device of each port: irdump/ in the
// configuration home, that is $XDG_CONFIG_HOME, or $HOME/.config when
// XDG_CONFIG_HOME is unset, empty or relative. Empty when neither gives an
// absolute path. The arguments are the two variables' values (or null).
std::filesystem::path PortConfigDir(const char* xdg_config_home, const char* home);

// The device that port COM<number> opens: the entry COM<number> of
// `config_dir` when it exists (usually a symbolic link to a device such as
// /dev/ttyUSB0; a link whose target is gone still counts, so that the open
// fails rather than reaching another device), otherwise /dev/ttyS<number-1>.
// Nothing but the number enters the path. Empty for number 0.
std::filesystem::path PortDevicePath(uint32_t number, const std::filesystem::path& config_dir);
