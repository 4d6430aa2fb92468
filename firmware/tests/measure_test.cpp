#include <gtest/gtest.h>
#include "firmware/simboard/simulated_board.h"
#include <cstdio>
TEST(Smoke, Nec) {
  std::string error;
  for (const BoardTarget& t : BoardTargets()) {
    auto board = SimulatedBoard::Load(t, std::string(IRDUMP_FIRMWARE_DIR) + "/measure-" + std::string(t.name) + ".hex", error);
    ASSERT_TRUE(board) << error;
    const uint64_t c = t.frequency / 1000000 * 32;
    board->RunUntil(t.frequency / 100);
    std::vector<uint64_t> d = {281*c, 140*c, 17*c, 52*c, 17*c, 17*c, 17*c};
    PlaySignal(*board, d);
    board->RunUntil(board->cycle() + t.frequency / 10);
    for (auto b : board->TakeUartBytes()) std::printf("%02x@%llu ", b.value, (unsigned long long)b.cycle);
    std::printf("\n");
  }
}
