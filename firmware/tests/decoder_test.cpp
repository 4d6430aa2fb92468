// The reference decoder in simavr, on every target: a frame measured by the
// measuring firmware is turned into IR_Dump.asm as irdump and irdump-fixtol
// write it, the decoder is assembled with that file, and it runs on the same
// frame and on another key's frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "capture/program_variant.h"
#include "capture/store_duration.h"
#include "export/table_file.h"
#include "irsim/codings.h"
#include "screen/print/tests/support/memory_device.h"
#include "support/board_run.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr uint8_t kMatched = 0xFF;
constexpr uint8_t kNotMatched = 0xFE;
const Nanos kIdle = milliseconds(300);

std::vector<uint16_t> Measured(const BoardTarget& target, const std::vector<Nanos>& frame) {
  std::unique_ptr<SimulatedBoard> board = LoadBoard(target, MeasureHex(target));
  if (!board) return {};
  const Played played[] = {{kIdle, frame}};
  Play(*board, played, kIdle);
  return PairsOf(board->TakeUartBytes());
}

// What irdump makes of one capture: its tables after the analysis.
std::unique_ptr<ProgramTables> Analysed(const std::vector<uint16_t>& counts,
                                        CountCorrection correction) {
  auto tables = std::make_unique<ProgramTables>();
  tables->Tolerance = 6;
  for (const uint16_t count : counts) {
    StoreDuration(*tables, correction, static_cast<uint8_t>(count >> 8),
                  static_cast<uint8_t>(count));
  }
  ClusterPulses(*tables);
  ClassifyPulses(*tables);
  return tables;
}

std::string ChipOf(const BoardTarget& target) {
  return target.mcu == "atmega8" ? "ATMEGA8" : "ATMEGA328P";
}

// Assembles the decoder against the IR_Dump.asm in `folder`; the HEX file's
// path, or "" after avra's complaint is recorded as a failure.
std::string AssembleDecoder(const BoardTarget& target, const fs::path& folder, bool debug) {
  const fs::path hex = folder / "decoder.hex";
  const fs::path log = folder / "avra.log";
  std::ostringstream command;
  command << "cd '" << folder.string() << "' && '" << IRDUMP_AVRA << "' -I '"
          << IRDUMP_FIRMWARE_SOURCE_DIR << "' -D " << ChipOf(target)
          << " -D F_CPU=" << target.frequency << (debug ? " -D debug" : "")
          << " -o decoder.hex -e decoder.eep.hex -d decoder.obj '"
          << IRDUMP_FIRMWARE_SOURCE_DIR << "/decoder.asm' >avra.log 2>&1";
  const int status = std::system(command.str().c_str());
  std::ifstream text(log);
  const std::string output((std::istreambuf_iterator<char>(text)),
                           std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("Assembly complete with no errors"), std::string::npos) << output;
  return status == 0 ? hex.string() : "";
}

std::vector<uint8_t> Values(const std::vector<UartByte>& bytes) {
  std::vector<uint8_t> values;
  for (const UartByte& byte : bytes) values.push_back(byte.value);
  return values;
}

struct Decoded {
  std::vector<uint8_t> same_frame;
  std::vector<uint8_t> other_frame;
};

class DecoderTest : public testing::TestWithParam<BoardTarget> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("irdump-decoder-" + std::to_string(::getpid()) + "-" + TargetName({GetParam(), 0}));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Captures `frame`, writes the table file for `build`, and decodes `frame`
  // and then `other` with it.
  Decoded Decode(const ProgramVariant& variant, const std::vector<Nanos>& frame,
                 const std::vector<Nanos>& other, bool debug) {
    tables_ = Analysed(Measured(GetParam(), frame), variant.counts);
    MemoryDevice screen(100);
    EXPECT_EQ(
        WriteTableFile(*tables_, variant.table_file, screen, (folder_ / "IR_Dump.asm").string()),
        TableFileResult::Written);
    const std::string hex = AssembleDecoder(GetParam(), folder_, debug);
    if (hex.empty()) return {};
    std::unique_ptr<SimulatedBoard> decoder = LoadBoard(GetParam(), hex);
    if (!decoder) return {};
    Decoded decoded;
    const Played first[] = {{kIdle, frame}};
    Play(*decoder, first, kIdle);
    decoded.same_frame = Values(decoder->TakeUartBytes());
    led_after_same_frame_ = decoder->LedOn();
    const Played second[] = {{kIdle, other}};
    Play(*decoder, second, kIdle);
    decoded.other_frame = Values(decoder->TakeUartBytes());
    led_after_other_frame_ = decoder->LedOn();
    return decoded;
  }

  // irdump's token sequence of the capture, its restart value first.
  std::vector<uint8_t> IrdumpSequence() const {
    return std::vector<uint8_t>(tables_->TokenIndexTable.begin(),
                                tables_->TokenIndexTable.begin() + tables_->PulseCount);
  }

  fs::path folder_;
  std::unique_ptr<ProgramTables> tables_;
  bool led_after_same_frame_ = false;
  bool led_after_other_frame_ = true;
};

std::vector<Nanos> Frame(Coding coding, uint32_t command) {
  return FrameDurations(coding, KeyCode{0x07, command, false});
}

TEST_P(DecoderTest, KnowsTheCapturedKeyAndTellsAnotherApart) {
  // NEC has long tokens; every SIRC token is short, so the table ends in the
  // restart value's entry 256, which avra stores as 0.
  for (const Coding coding : {Coding::kNec, Coding::kSirc}) {
    for (const ProgramVariant* variant : {&kIrdump, &kIrdumpFixtol}) {
      SCOPED_TRACE(std::string(InfoOf(coding).name) +
                   (variant == &kIrdump ? " irdump" : " fixtol"));
      const Decoded decoded = Decode(*variant, Frame(coding, 0x21), Frame(coding, 0x5A), true);
      std::vector<uint8_t> expected = IrdumpSequence();
      expected.push_back(kMatched);
      EXPECT_EQ(decoded.same_frame, expected);
      EXPECT_TRUE(led_after_same_frame_);
      ASSERT_FALSE(decoded.other_frame.empty());
      EXPECT_EQ(decoded.other_frame.back(), kNotMatched);
      EXPECT_NE(decoded.other_frame, decoded.same_frame);
      EXPECT_FALSE(led_after_other_frame_);
    }
  }
}

TEST_P(DecoderTest, WithoutDebugSendsTheIndicesAlone) {
  const Decoded decoded =
      Decode(kIrdump, Frame(Coding::kNec, 0x21), Frame(Coding::kNec, 0x21), false);
  EXPECT_EQ(decoded.same_frame, IrdumpSequence());
  EXPECT_EQ(decoded.other_frame, IrdumpSequence());
}

TEST_P(DecoderTest, ATransmissionLongerOrShorterThanTheKeyDoesNotMatch) {
  // The NEC frame with its repeat frames after it, then the frame cut short.
  std::vector<Nanos> held = Frame(Coding::kNec, 0x21);
  const std::vector<Nanos> repeat = RepeatFrameDurations(Coding::kNec, KeyCode{0x07, 0x21, false});
  held.push_back(milliseconds(40));
  held.insert(held.end(), repeat.begin(), repeat.end());
  const Decoded decoded = Decode(kIrdump, Frame(Coding::kNec, 0x21), held, true);
  ASSERT_FALSE(decoded.other_frame.empty());
  EXPECT_EQ(decoded.other_frame.back(), kNotMatched);
  std::vector<Nanos> cut = Frame(Coding::kNec, 0x21);
  cut.resize(cut.size() - 4);
  const Decoded shorter = Decode(kIrdump, Frame(Coding::kNec, 0x21), cut, true);
  ASSERT_FALSE(shorter.other_frame.empty());
  EXPECT_EQ(shorter.other_frame.back(), kNotMatched);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, DecoderTest, testing::ValuesIn(BoardTargets()), TargetName);

}  // namespace
