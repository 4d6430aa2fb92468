/*
 * Runs a demo from start to finish: it is built in a scratch folder, loaded into a simulated board
 * and played the presses, and the bytes its UART sent are then compared with the expected ones.
 */
#include "support/keys_session.h"

#include <memory>
#include <random>

SessionResult RunSession(Language language, const protocol::BoardTarget& target,
                         const keys::LearnedRemote& remote, std::span<const TestRemote> remotes,
                         size_t learned, std::span<const Press> presses, const Reception& reception,
                         uint32_t seed, const BoardHook& before_play) {
  SessionResult result;
  ScratchFolder folder;
  const std::string hex = BuildDemo(language, target, remote, folder.path());
  std::string error;
  // An empty path leaves the board null without calling Load, so both failures meet in the check
  // below.
  std::unique_ptr<SimulatedBoard> board =
      hex.empty() ? nullptr : SimulatedBoard::Load(target, hex, error);
  if (!board) {
    result.difference = "the demo was not built or loaded: " + error;
    return result;
  }
  if (before_play) before_play(*board, folder.path());
  std::mt19937 random(seed);
  result.expected =
      PlayPresses(*board, remotes, learned, remote.repeat_gap, presses, reception, random);
  result.sent = board->TakeUartBytes();
  result.frequency = board->frequency();
  result.difference = CompareBytes(*board, result.sent, result.expected);
  return result;
}
