#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "irlearn/learning.h"

namespace irlearn {

// Where the dialogue talks with the person, one line at a time, so that it
// works in any terminal and over ssh.
class Conversation {
 public:
  virtual ~Conversation() = default;
  virtual void Say(std::string_view line) = 0;
  // Shows the prompt and reads one line; empty at the end of the input.
  virtual std::optional<std::string> Ask(std::string_view prompt) = 0;
};

// One press of the key, received; empty `counts` with a `failure` when the
// port could not be opened.
struct Received {
  std::vector<uint16_t> counts;
  std::string failure;
};
using PressSource = std::function<Received()>;

struct SaveResult {
  // Why the remote does not fit the key files (nothing was written then);
  // empty when it fits.
  std::string unfit;
  // Why a file could not be written; empty when all were.
  std::string failure;
};
// Saves the learned remote, all its files, each replaced whole.
using RemoteSaver = std::function<SaveResult(const std::vector<KeyPresses>&)>;

struct DialogueSettings {
  std::vector<std::string> names;    // the keys to learn, in turn; empty: asked for
  std::optional<int32_t> tolerance;  // none: LearnTellingApart chooses
  std::vector<KeyPresses> known;     // keys learned before (from files)
};

// Learns key after key: says "press NAME", takes the press, asks for a
// second one and compares them, tells what it learned and saves the remote
// after every key. A key whose presses disagree, or that makes the remote
// unfit for the key files, is not kept. "-" at a prompt learns the last key again. Ends after the
// last named key, at an empty name, at the end of the input, or when the
// port cannot be opened. Named keys that are known already are not learned
// again. Returns the keys learned, the known ones first.
std::vector<KeyPresses> RunDialogue(const DialogueSettings& settings, Conversation& conversation,
                                    const PressSource& press, const RemoteSaver& save);

// Why `name` cannot name a new key beside `keys`; empty when it can. A name
// is made of letters, digits and "_", "-", "+", "." (so that it stays one
// word in every file), and no two keys may share a symbol.
std::string NameProblem(std::string_view name, const std::vector<KeyPresses>& keys);

}  // namespace irlearn
