#pragma once

#include <optional>
#include <string>
#include <vector>

#include "irlearn/dialogue.h"
#include "irlearn/learning.h"
#include "keys/learned_remote.h"

namespace irlearn {

// The remote as the key files carry it: the tokens' ranges reaching out
// towards their neighbours, each key's frames, toggle positions and repeat
// frame.
keys::LearnedRemote KeysRemoteOf(const LearnedRemote& remote);

// Where the learned remote goes: IR_Keys.inc and ir_keys.h, the remote as a
// Flipper file <name>.ir and as <name>.lircd.conf, all in `folder`.
struct RemoteFiles {
  std::string folder = ".";
  std::string name = "remote";
};

// Learns the keys (LearnTellingApart) and writes every file of the remote, each replaced whole
// only once it is complete. Nothing is written when the remote does not fit
// the key files.
SaveResult SaveRemote(const std::vector<KeyPresses>& keys, std::optional<int32_t> tolerance,
                      const RemoteFiles& files);

}  // namespace irlearn
