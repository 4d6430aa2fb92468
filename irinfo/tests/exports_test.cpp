/*
 * Checks the export of captures to five text formats in two ways. The parameterised test sends one
 * capture through export, reading and analysis, and compares the transmissions found before and
 * after by coding, by counts and, where the format keeps them, by restart values. The other tests
 * pin exact text, so that a mistake shared by writer and reader cannot cancel out in the round
 * trip.
 */
#include "irinfo/exports.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "irinfo/report.h"
#include "remotes/encoders.h"
#include "support/frame_counts.h"

namespace {

// NEC, a gap of 40 ms and its repeat frame; after a restart value Sony's
// 15-bit frame.
Capture Example() {
  // Gives three transmissions: NEC with restart 0xFFF0, the repeat with none, and SIRC15 with
  // 0xFF05. Each frame ends on a mark, so 1250 falls in a space's place; at 39996.8 us it is past
  // `kGapMicros` and parts the two.
  std::vector<uint16_t> received{0xFFF0};
  for (const auto& part :
       {CountsAsReceived(remotes::EncodeFrame({remotes::Protocol::kNec, 0x04, 0x08})),
        std::vector<uint16_t>{1250}, CountsAsReceived(remotes::EncodeNecRepeat()),
        std::vector<uint16_t>{0xFF05},
        CountsAsReceived(remotes::EncodeFrame({remotes::Protocol::kSirc15, 0x9A, 0x21}))}) {
    received.insert(received.end(), part.begin(), part.end());
  }
  Capture capture;
  capture.source = "counts";
  capture.AddSignal("", received, received);
  return capture;
}

struct ExportCase {
  const char* name;
  formats::CaptureFormat format;
  int slack;  // counts that a duration may be off after the trip
  // Pulse lines keep the restart values; the formats of named signals give
  // each transmission one of its own.
  bool keeps_restarts;
};

class ExportTest : public testing::TestWithParam<ExportCase> {};

// What irsim --replay reads of the export is the capture again.
TEST_P(ExportTest, ReadsBackAsTheSameTransmissions) {
  const ExportCase& c = GetParam();
  const Report before = Analyse(Example(), "cap");
  const std::string text = ExportCapture(Example(), c.format).text;
  const Capture read = ReadCapture(text, "exported", CaptureRequest{});
  ASSERT_EQ(read.error, "") << text;
  const Report after = Analyse(read, "exported");
  // The sizes must agree before the loops index both sides by the same position, hence ASSERT here
  // and for the counts below.
  ASSERT_EQ(after.transmissions.size(), before.transmissions.size()) << text;
  for (size_t i = 0; i < before.transmissions.size(); ++i) {
    SCOPED_TRACE(i);
    const TransmissionInfo& b = before.transmissions[i];
    const TransmissionInfo& a = after.transmissions[i];
    EXPECT_EQ(a.recognition.protocol, b.recognition.protocol);
    ASSERT_EQ(a.counts.size(), b.counts.size());
    for (size_t k = 0; k < b.counts.size(); ++k) {
      // The counts widen to int before the subtraction, so a smaller count after the trip gives a
      // negative difference and does not wrap.
      EXPECT_LE(std::abs(a.counts[k] - b.counts[k]), c.slack) << "duration " << k;
    }
    if (c.keeps_restarts) {
      EXPECT_EQ(a.restart, b.restart);
    }
  }
}

// Pronto alone has slack: it stores whole carrier periods, about 26 us each at 38 kHz, and that
// rounding can move a duration to the neighbouring count of 32 us.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportTest,
    testing::Values(ExportCase{"Signed", formats::CaptureFormat::kSigned, 0, false},
                    ExportCase{"Pulse", formats::CaptureFormat::kPulse, 0, true},
                    ExportCase{"Flipper", formats::CaptureFormat::kFlipper, 0, false},
                    ExportCase{"Pronto", formats::CaptureFormat::kPronto, 1, false},
                    ExportCase{"CArray", formats::CaptureFormat::kCArray, 0, false}),
    [](const testing::TestParamInfo<ExportCase>& param) { return param.param.name; });

// A count is 32 us less an offset of 3.2 us, rounded: 281 gives 8988.8, written 8989. The restart
// value 0xFFF0 stands for 0xF0 = 240 steps of 8192 us, 1966080 us in all. In Pronto 8989 us become
// 342 periods, 0x0156.
TEST(ExportTest, FormsAsOtherToolsWriteThem) {
  Capture capture;
  const std::vector<uint16_t> counts{0xFFF0, 281, 141, 18};
  capture.AddSignal("", counts, counts);
  EXPECT_EQ(ExportCapture(capture, formats::CaptureFormat::kSigned).text,
            "-1966080\n+8989 -4509 +573\n");
  EXPECT_EQ(ExportCapture(capture, formats::CaptureFormat::kPulse).text,
            "timeout 1966080\npulse 8989\nspace 4509\npulse 573\n");
  EXPECT_EQ(ExportCapture(capture, formats::CaptureFormat::kFlipper).text,
            "Filetype: IR signals file\nVersion: 1\n# \nname: capture_1\ntype: raw\n"
            "frequency: 38000\nduty_cycle: 0.330000\ndata: 8989 4509 573\n");
  // 38 kHz; the last mark's lead-out is 100 ms.
  EXPECT_EQ(ExportCapture(capture, formats::CaptureFormat::kPronto).text,
            "0000 006D 0002 0000 0156 00AB 0016 0EDB\n");
  EXPECT_EQ(ExportCapture(capture, formats::CaptureFormat::kCArray).text,
            "uint16_t rawData[3] = {8989, 4509, 573};  // unknown: 3 durations: a frame of 8 bits "
            "or more has an odd number of at least 17\n");
}

TEST(ExportTest, TheCArraysCommentSaysTheCodingWithItsFields) {
  const std::string text = ExportCapture(Example(), formats::CaptureFormat::kCArray).text;
  EXPECT_NE(text.find("};  // NEC: address 0x04, command 0x08\n"), std::string::npos) << text;
  EXPECT_NE(text.find("};  // SIRC15: address 0x9A, command 0x21\n"), std::string::npos) << text;
}

// A file's carrier is kept: the report's capture has it, and the formats
// that carry one write it back.
TEST(ExportTest, TheCarrierOfTheFileIsWrittenBack) {
  const Capture capture = ReadCapture(
      "Filetype: IR signals file\nname: a\ntype: raw\nfrequency: 36000\ndata: 8989 4509 573\n",
      "a.ir", CaptureRequest{});
  ASSERT_EQ(capture.carrier_hz, 36'000u);
  EXPECT_NE(
      ExportCapture(capture, formats::CaptureFormat::kFlipper).text.find("frequency: 36000\n"),
      std::string::npos);
  EXPECT_EQ(ExportCapture(capture, formats::CaptureFormat::kPronto).text.substr(0, 10),
            "0000 0073 ");
}

}  // namespace
