/*
 * Loads the measuring firmware into a simulated board and returns a function that has it measure
 * counts. BoardLine checks the target name before it looks for the HEX file, and returns null if
 * either the lookup or the load fails.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "firmware/simboard/simulated_board.h"
#include "irsim/board/board_line.h"

namespace {

// The firmware's HEX file: beside irsim in the build tree, or where
// installing puts it.
std::filesystem::path BoardHex(const std::string& target) {
  // Found through the running program's own path, so the working directory does not matter.
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::string name = "measure-" + target + ".hex";
  const std::filesystem::path built = program / "firmware" / name;
  if (std::filesystem::exists(built)) return built;
  // For /usr/bin/irsim this gives /usr/share/irdump/firmware; whether the file exists is left to
  // the load.
  return program.parent_path() / "share" / "irdump" / "firmware" / name;
}

}  // namespace

Simulator::Line BoardLine(const std::string& target_name, std::string& error) {
  const std::optional<protocol::BoardTarget> target = protocol::FindBoardTarget(target_name);
  if (!target) {
    error = "--board wants " + protocol::BoardTargetNames() + ", not " + target_name;
    return nullptr;
  }
  std::shared_ptr<SimulatedBoard> board =
      SimulatedBoard::Load(*target, BoardHex(target_name), error);
  if (!board) return nullptr;
  std::printf(
      "irsim: the measuring firmware for the %s runs in simavr and sends what it measures\n",
      target_name.c_str());
  // The capture keeps the board alive as long as the line, and each call uses that same board.
  return [board](std::span<const uint16_t> counts) { return MeasureCounts(*board, counts); };
}
