#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <random>

#include "firmware/simboard/simulated_board.h"
#include "support/demo_build.h"
#include "support/key_presses.h"
#include "support/test_remotes.h"

namespace {

using std::chrono::microseconds;

const std::vector<TestRemote>& Remotes() {
  static const std::vector<TestRemote> remotes = TestRemotes();
  return remotes;
}

// What a real receiver makes of a remote: the limits the decoder must take.
const Reception kRoughReception{microseconds(100), microseconds(150), 0.0};

std::unique_ptr<SimulatedBoard> Load(const BoardTarget& target, const std::string& hex) {
  std::string error;
  std::unique_ptr<SimulatedBoard> board = SimulatedBoard::Load(target, hex, error);
  EXPECT_TRUE(board) << error;
  return board;
}

// Builds the demo for the learned remote, plays the presses, and returns
// what the demo sent against what it should have sent.
std::string Session(Language language, const BoardTarget& target, size_t learned,
                    double clock_error, uint32_t seed) {
  const keys::LearnedRemote remote = Learn(Remotes()[learned]);
  ScratchFolder folder;
  const std::string hex = BuildDemo(language, target, remote, folder.path());
  if (hex.empty()) return "the demo was not built";
  std::unique_ptr<SimulatedBoard> board = Load(target, hex);
  if (!board) return "the demo was not loaded";
  std::mt19937 random(seed);
  const std::vector<Press> presses = MixedPresses(Remotes(), learned, random);
  Reception reception = kRoughReception;
  reception.clock_error = clock_error;
  const std::vector<ExpectedByte> expected =
      PlayPresses(*board, Remotes(), learned, remote.repeat_gap, presses, reception, random);
  return CompareBytes(*board, board->TakeUartBytes(), expected);
}

class EveryRemote : public testing::TestWithParam<std::tuple<size_t, Language>> {};

TEST_P(EveryRemote, NamesEveryKeyAndNoForeignOneOnTheAtmega8) {
  const auto [learned, language] = GetParam();
  for (const double clock_error : {-0.02, 0.02}) {
    EXPECT_EQ(Session(language, kBoardTargets[0], learned, clock_error, 17 + learned), "")
        << "clock off by " << clock_error * 100 << " %";
  }
}

std::string RemoteName(const testing::TestParamInfo<std::tuple<size_t, Language>>& info) {
  std::string name =
      Remotes()[std::get<0>(info.param)].name + "_" + NameOf(std::get<1>(info.param));
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(KeysDecoder, EveryRemote,
                         testing::Combine(testing::Range<size_t>(0, 8),
                                          testing::Values(Language::kAssembler, Language::kC)),
                         RemoteName);

}  // namespace
