#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "irlearn/learning.h"

namespace irlearn {

// The keys that files hold, for a person: what was read, what was left out
// and why.
struct FileKeys {
  std::vector<KeyPresses> keys;
  std::vector<std::string> notes;  // keys renamed or left out
  std::string error;               // why a file could not be read; empty when all were
};

// The keys of one file's text: every named signal of a Flipper .ir file,
// a lircd.conf's raw codes or a C array file, or the capture of an
// IR_Dump.asm named by the file (its name without the folder and the
// extension). A signal whose name comes again is the key's second press;
// one that would give an earlier key's symbol is left out. `keys` holds the
// keys of the files read before.
void AddKeysOfText(std::string_view text, const std::string& path, FileKeys& keys);

// Gives each key of one press whose coding has a toggle bit the press with
// the bit in its other state as its second (OtherTogglePress), so that the
// positions the bit changes are known.
void AddOtherToggles(std::vector<KeyPresses>& keys);

// The keys of all the files, in turn, with AddOtherToggles; stops at the
// first file that cannot be read.
FileKeys ReadKeyFiles(const std::vector<std::string>& paths);

}  // namespace irlearn
