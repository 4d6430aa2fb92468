#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/standard_options.h"
#include "irlearn/key_files.h"

namespace irlearn {

struct LearnOptions {
  std::optional<int32_t> port;       // learn from the board on this port
  std::optional<int32_t> tolerance;  // none: irlearn chooses
  // With a port the names of the keys to learn (none: asked for), else the
  // files to learn from.
  std::vector<std::string> arguments;
  // With a port: files whose keys are known already, learned before.
  std::vector<std::string> from;
  RemoteFiles files;
  std::optional<StandardOption> standard_option;
  std::string error;  // empty when the arguments are good
};

// The arguments after the program's name.
LearnOptions ParseLearnOptions(std::span<const std::string_view> args);

const ProgramHelp& LearnHelp();

}  // namespace irlearn
