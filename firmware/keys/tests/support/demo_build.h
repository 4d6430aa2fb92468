#pragma once

#include <filesystem>
#include <string>

#include "keys/learned_remote.h"
#include "protocol/board_targets.h"

enum class Language { kAssembler, kC };

inline const char* NameOf(Language language) {
  return language == Language::kAssembler ? "assembler" : "C";
}

// A folder of its own under the system's temporary folder, removed with the
// object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Writes IR_Keys.inc and ir_keys.h for `remote` into `folder`, then builds
// the demo firmware of `language` for `target` there as a user would, from
// the installed sources. Returns the HEX file, or "" after recording the
// tools' complaint as a test failure.
std::string BuildDemo(Language language, const protocol::BoardTarget& target,
                      const keys::LearnedRemote& remote, const std::filesystem::path& folder);

// Runs a shell command; its status, with its output in `output`.
int RunCommand(const std::string& command, std::string& output);
