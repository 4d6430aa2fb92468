// Runs a decoder's HEX file in simavr on NEC frames and prints what its UART
// sends for each, one line of hexadecimal bytes per frame.
// Usage: decoder_run_probe <target> <hex file> <address> <command>...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "irsim/codings.h"
#include "support/board_run.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: decoder_run_probe <target> <hex> <address> <command>...\n");
    return 2;
  }
  const std::optional<protocol::BoardTarget> target = protocol::FindBoardTarget(argv[1]);
  std::string error;
  std::unique_ptr<SimulatedBoard> board =
      target ? SimulatedBoard::Load(*target, argv[2], error) : nullptr;
  if (!board) {
    std::fprintf(stderr, "cannot run %s on %s: %s\n", argv[2], argv[1], error.c_str());
    return 1;
  }
  const auto address = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0));
  for (int i = 4; i < argc; ++i) {
    const KeyCode key{address, static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 0)), false};
    const Played played[] = {{std::chrono::milliseconds(300), FrameDurations(Coding::kNec, key)}};
    Play(*board, played, std::chrono::milliseconds(300));
    for (const UartByte& byte : board->TakeUartBytes()) std::printf("%02x ", byte.value);
    std::printf("\n");
  }
  return 0;
}
