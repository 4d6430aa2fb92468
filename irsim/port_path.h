#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Where irdump looks for port n: $XDG_CONFIG_HOME/irdump/COMn, with
// $HOME/.config standing in when XDG_CONFIG_HOME is unset, empty or relative.
struct PortPath {
  std::string directory;  // .../irdump
  std::string link;       // .../irdump/COMn
};

// The two variables as the environment has them (null when unset); no path
// when neither gives an absolute directory.
std::optional<PortPath> PortPathFor(const char* xdg_config_home, const char* home, int32_t port);
