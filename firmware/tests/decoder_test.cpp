// The reference decoder in simavr, on every target: a frame measured by the
// measuring firmware is turned into IR_Dump.asm as irdump and irdump-fixtol
// write it, the decoder is assembled with that file, and it runs on the same
// frame and on another key's frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "capture/program_variant.h"
#include "export/table_file.h"
#include "irsim/codings.h"
#include "protocol/line_protocol.h"
#include "support/board_run.h"
#include "support/decoder_build.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr uint8_t kMatched = 0xFF;
constexpr uint8_t kNotMatched = 0xFE;
const Nanos kIdle = milliseconds(300);

std::vector<uint8_t> Values(const std::vector<UartByte>& bytes) {
  std::vector<uint8_t> values;
  for (const UartByte& byte : bytes) values.push_back(byte.value);
  return values;
}

struct Decoded {
  std::vector<uint8_t> same_frame;
  std::vector<uint8_t> other_frame;
};

class DecoderTest : public testing::TestWithParam<protocol::BoardTarget> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("irdump-decoder-" + std::to_string(::getpid()) + "-" + TargetName({GetParam(), 0}));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Captures `frame`, writes the table file for `build`, and decodes `frame`
  // and then `other` with it.
  Decoded Decode(const capture::ProgramVariant& variant, const std::vector<Nanos>& frame,
                 const std::vector<Nanos>& other, bool debug) {
    tables_ = Analysed(Measured(GetParam(), frame, kIdle), variant.counts);
    EXPECT_EQ(
        exports::WriteTableFile(*tables_, variant.table_file, (folder_ / "IR_Dump.asm").string())
            .result,
        exports::TableFileResult::Written);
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
  std::unique_ptr<analysis::ProgramTables> tables_;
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
    for (const capture::ProgramVariant* variant : {&capture::kIrdump, &capture::kIrdumpFixtol}) {
      SCOPED_TRACE(std::string(InfoOf(coding).name) +
                   (variant == &capture::kIrdump ? " irdump" : " fixtol"));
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
      Decode(capture::kIrdump, Frame(Coding::kNec, 0x21), Frame(Coding::kNec, 0x21), false);
  EXPECT_EQ(decoded.same_frame, IrdumpSequence());
  EXPECT_EQ(decoded.other_frame, IrdumpSequence());
}

TEST_P(DecoderTest, ATransmissionLongerOrShorterThanTheKeyDoesNotMatch) {
  // The NEC frame with its repeat frames after it, then the frame cut short.
  std::vector<Nanos> held = Frame(Coding::kNec, 0x21);
  const std::vector<Nanos> repeat = RepeatFrameDurations(Coding::kNec, KeyCode{0x07, 0x21, false});
  held.push_back(milliseconds(40));
  held.insert(held.end(), repeat.begin(), repeat.end());
  const Decoded decoded = Decode(capture::kIrdump, Frame(Coding::kNec, 0x21), held, true);
  ASSERT_FALSE(decoded.other_frame.empty());
  EXPECT_EQ(decoded.other_frame.back(), kNotMatched);
  std::vector<Nanos> cut = Frame(Coding::kNec, 0x21);
  cut.resize(cut.size() - 4);
  const Decoded shorter = Decode(capture::kIrdump, Frame(Coding::kNec, 0x21), cut, true);
  ASSERT_FALSE(shorter.other_frame.empty());
  EXPECT_EQ(shorter.other_frame.back(), kNotMatched);
}

TEST_P(DecoderTest, ClassifiesByTheTableAtItsBounds) {
  // Tables as irdump-fixtol writes them (no correction of the counts): low
  // entries 23 and 58, then high entries for tokens of high byte 1 and 4,
  // and the 256 that avra stores as 0; then a table without it.
  struct Case {
    std::string table;
    std::vector<uint16_t> counts;
    std::vector<uint8_t> indices;  // the restart value's first
  };
  const Case cases[] = {
      {"IR_Tab:\t.db  23, 58, 2, 5, 256,0\r\n.EQU\tIR_Low_size  =  2\r\n"
       ".EQU\tIR_High_size =  4\r\n \r\n",
       {22, 23, 57, 58, 255, 256, 511, 512, 1279, 1280, 30000},
       {4, 0, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4}},
      {"IR_Tab:\t.db  23, 2\r\n.EQU\tIR_Low_size  =  1\r\n.EQU\tIR_High_size =  1\r\n \r\n",
       {22, 200, 511, 512, 300},
       {2, 0, 1, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    std::ofstream(folder_ / "IR_Dump.asm", std::ios::binary) << c.table;
    const std::string hex = AssembleDecoder(GetParam(), folder_, false);
    ASSERT_FALSE(hex.empty());
    std::unique_ptr<SimulatedBoard> decoder = LoadBoard(GetParam(), hex);
    ASSERT_TRUE(decoder);
    std::vector<Nanos> durations;
    for (const uint16_t count : c.counts)
      durations.push_back(Nanos{count * protocol::kNanosecondsPerCount});
    const Played played[] = {{kIdle, durations}};
    Play(*decoder, played, kIdle);
    EXPECT_EQ(Values(decoder->TakeUartBytes()), c.indices);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, DecoderTest, testing::ValuesIn(protocol::kBoardTargets),
                         TargetName);

}  // namespace
