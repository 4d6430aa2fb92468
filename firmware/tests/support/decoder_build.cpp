/*
 * Plays frames to the measuring firmware on a simulated board, turns the counts it sends into
 * analysed tables, and assembles the decoder for a target. The counts that Measured returns have
 * the form that Analysed takes. The target picks the firmware image in one place and the chip and
 * clock symbols for avra in the other.
 */
#include "support/decoder_build.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "analysis/analysis.h"

namespace {

std::string ChipOf(const protocol::BoardTarget& target) {
  // A target with any name but "atmega8" is assembled for the ATmega328P, so a third chip needs a
  // case of its own here.
  return target.mcu == "atmega8" ? "ATMEGA8" : "ATMEGA328P";
}

}  // namespace

std::vector<uint16_t> Measured(const protocol::BoardTarget& target, const std::vector<Nanos>& frame,
                               Nanos idle) {
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, MeasureHex(target));
  if (!board) return {};
  const Played played[] = {{idle, frame}};
  // The idle time also follows the frame, so that the board has time to send what is queued before
  // the bytes are taken.
  Play(*board, played, idle);
  return PairsOf(board->TakeUartBytes());
}

std::unique_ptr<analysis::ProgramTables> Analysed(const std::vector<uint16_t>& counts,
                                                  capture::CountCorrection correction) {
  auto tables = std::make_unique<analysis::ProgramTables>();
  tables->Tolerance = 6;
  for (const uint16_t count : counts) {
    // The count goes in as two bytes, the high one first: 0x0119 as 0x01 and 0x19.
    capture::StoreDuration(*tables, correction, static_cast<uint8_t>(count >> 8),
                           static_cast<uint8_t>(count));
  }
  analysis::ClusterPulses(*tables);
  analysis::ClassifyPulses(*tables);
  return tables;
}

std::string AssembleDecoder(const protocol::BoardTarget& target,
                            const std::filesystem::path& folder, bool debug) {
  const std::filesystem::path hex = folder / "decoder.hex";
  const std::filesystem::path log = folder / "avra.log";
  std::ostringstream command;
  // The cd puts the outputs, named without a folder, beside `hex` and `log`. Both output streams
  // of avra go to the log, which is read back for the failure message.
  command << "cd '" << folder.string() << "' && '" << IRDUMP_AVRA << "' -I '"
          << IRDUMP_FIRMWARE_SOURCE_DIR << "' -D " << ChipOf(target)
          << " -D F_CPU=" << target.frequency << (debug ? " -D debug" : "")
          << " -o decoder.hex -e decoder.eep.hex -d decoder.obj -m decoder.map '"
          << IRDUMP_FIRMWARE_SOURCE_DIR << "/decoder.asm' >avra.log 2>&1";
  const int status = std::system(command.str().c_str());
  std::ifstream text(log);
  const std::string output((std::istreambuf_iterator<char>(text)),
                           std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Assembly complete with no errors"), std::string::npos) << output;
  return status == 0 ? hex.string() : "";
}
