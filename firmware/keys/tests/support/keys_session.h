#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "firmware/simboard/simulated_board.h"
#include "support/demo_build.h"
#include "support/key_presses.h"
#include "support/test_remotes.h"

// What a demo sent in a session, against what it should have sent.
struct SessionResult {
  std::string difference;  // "" when they agree (CompareBytes)
  std::vector<UartByte> sent;
  std::vector<ExpectedByte> expected;
  uint32_t frequency = 0;
};

// Called with the loaded board and the folder of the build before the play.
using BoardHook = std::function<void(SimulatedBoard&, const std::filesystem::path&)>;

// Builds the demo of `remote`, learned from remote `learned` of the list, in
// `language` for `target`, and plays the presses through `reception`,
// drawing the jitter from `seed`.
SessionResult RunSession(Language language, const protocol::BoardTarget& target,
                         const keys::LearnedRemote& remote, std::span<const TestRemote> remotes,
                         size_t learned, std::span<const Press> presses, const Reception& reception,
                         uint32_t seed, const BoardHook& before_play = {});
