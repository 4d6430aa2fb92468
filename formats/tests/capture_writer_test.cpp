/*
 * Writes transmissions with WriteCapture and, where that succeeds, feeds the text to ReadCapture
 * with kAuto, so each writer is tested against the reader that must recognize its output. One
 * suite compares the counts after such a round trip, another expects a refusal with its exact
 * message and no text. Single tests cover the splitting of long Flipper signals and the carrier
 * that is written. The reader adds a restart value in front of each signal, so expected streams
 * are one longer than the counts written.
 */
#include "formats/capture_writer.h"

#include <gtest/gtest.h>

#include "formats/capture_reader.h"

namespace formats {
namespace {

using Counts = std::vector<uint16_t>;

struct RoundTripCase {
  const char* name;
  CaptureFormat format;
  Counts first;  // after the restart value 0xFFF0
  // What the reader gives back of the first transmission and of one of
  // {18, 53, 18} after a restart value of 40 ms (0xFF05).
  std::vector<Counts> read_back;
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Counts of 0 and 1 (under 13 us and 29 us), and the longest duration, come
// back exactly; the pause of the restart value comes back as a restart value
// (pulse lines), or as a space (signed, Pronto), or each transmission is a
// signal of its own.
TEST_P(RoundTripTest, ReadsBackAsTheSameCounts) {
  const RoundTripCase& c = GetParam();
  const Counts second{18, 53, 18};
  // The second restart value holds five units of 8.192 ms. That pause is 40.96 ms, or 1280 counts
  // of 32 us, the number expected where it comes back as a space.
  const Transmission transmissions[] = {{0xFFF0, c.first, std::nullopt, "NEC", ""},
                                        {0xFF05, second, std::nullopt, "NEC", ""}};
  const WriteResult written = WriteCapture(transmissions, 38'000, c.format);
  ASSERT_EQ(written.error, "");
  const ReadResult read = ReadCapture(written.text, "exported", CaptureFormat::kAuto);
  ASSERT_EQ(read.error, "") << written.text;
  // Guards against text that another format's reader would also accept: equal counts alone would
  // not show that.
  EXPECT_EQ(read.format, c.format);
  std::vector<Counts> streams;
  for (const Signal& signal : read.signals) streams.push_back(signal.counts);
  EXPECT_EQ(streams, c.read_back) << written.text;
}

// An odd number of counts, so it ends with a mark as the writers require. It puts the extremes 0
// and 65279 between ordinary values.
const Counts kHard{281, 0, 18, 65279, 1};

// Pronto has a list of its own because it refuses both 0 and 65279 at this carrier. The lead-out
// its writer adds is idle time at the end and so is missing from the expected stream.
INSTANTIATE_TEST_SUITE_P(
    Formats, RoundTripTest,
    testing::Values(RoundTripCase{"Signed",
                                  CaptureFormat::kSigned,
                                  kHard,
                                  {{0xFFF0, 281, 0, 18, 65279, 1, 1280, 18, 53, 18}}},
                    RoundTripCase{"Pulse",
                                  CaptureFormat::kPulse,
                                  kHard,
                                  {{0xFFF0, 281, 0, 18, 65279, 1, 0xFF05, 18, 53, 18}}},
                    RoundTripCase{"Flipper",
                                  CaptureFormat::kFlipper,
                                  kHard,
                                  {{0xFFF0, 281, 0, 18, 65279, 1}, {0xFFF0, 18, 53, 18}}},
                    RoundTripCase{"CArray",
                                  CaptureFormat::kCArray,
                                  kHard,
                                  {{0xFFF0, 281, 0, 18, 65279, 1}, {0xFFF0, 18, 53, 18}}},
                    // A carrier period of 26.3 us takes every count back to itself.
                    RoundTripCase{"Pronto",
                                  CaptureFormat::kPronto,
                                  {281, 141, 1, 53, 18},
                                  {{0xFFF0, 281, 141, 1, 53, 18, 1280, 18, 53, 18}}}),
    [](const testing::TestParamInfo<RoundTripCase>& param) { return param.param.name; });

struct RefusedCase {
  const char* name;
  CaptureFormat format;
  // An even number of counts ends with a space and is refused for that, so rows about other faults
  // use odd numbers.
  std::vector<Counts> transmissions;  // each after a restart value
  const char* error;
};

class RefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, WritesNothingAndSaysWhy) {
  const RefusedCase& c = GetParam();
  std::vector<Transmission> transmissions;
  for (const Counts& counts : c.transmissions) {
    transmissions.push_back({0xFFF0, counts, std::nullopt, "", ""});
  }
  const WriteResult written = WriteCapture(transmissions, 38'000, c.format);
  EXPECT_EQ(written.error, c.error);
  // Holds even when the fault comes late, as in SpaceAtTheEnd, where the first transmission is
  // good.
  EXPECT_EQ(written.text, "");
}

// In ProntoTooManyPairs the lead-out makes 131072 words of 131071 counts, which is 65536 pairs,
// one too many. In the last row 470001 x 9 is 4230009 bytes, just over the 4194304 of 4 MiB.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedTest,
    testing::Values(
        RefusedCase{"SpaceBeforeARestartValue",
                    CaptureFormat::kSigned,
                    {{281, 141}, {18}},
                    "transmission 1 ends with a space, which would read back as the pause after "
                    "it: an exported signal ends with a mark"},
        RefusedCase{"SpaceAtTheEnd",
                    CaptureFormat::kFlipper,
                    {{18}, {281, 141, 18, 53}},
                    "transmission 2 ends with a space, which would read back as the pause after "
                    "it: an exported signal ends with a mark"},
        RefusedCase{"ProntoCountOfZero",
                    CaptureFormat::kPronto,
                    {{281, 0, 18}},
                    "transmission 1 holds the count 0, which no number of periods of the carrier "
                    "(frequency word 006D) gives back"},
        // 2.09 s is more than 65535 periods of 26.3 us.
        RefusedCase{"ProntoDurationTooLong",
                    CaptureFormat::kPronto,
                    {{18, 65279, 18}},
                    "transmission 1 holds the count 65279, which no number of periods of the "
                    "carrier (frequency word 006D) gives back"},
        RefusedCase{"ProntoTooManyPairs",
                    CaptureFormat::kPronto,
                    {Counts(131'071, 18)},
                    "the capture comes to 65536 burst pairs, more than the 65535 that a Pronto "
                    "code holds"},
        // "pulse 29\n" and "space 29\n": 9 bytes a count.
        RefusedCase{"LargerThanAReaderTakes",
                    CaptureFormat::kPulse,
                    {Counts(470'001, 1)},
                    "the export would be larger than 4 MiB, the most that irsim and irinfo read"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return param.param.name; });

TEST(FlipperWriterTest, ASignalLongerThanAFlipperHoldsIsSplitAtSpaces) {
  // 2049 is 1023 + 1 + 1023 + 1 + 1: each part must end with a mark, so it has an odd length, and
  // 1023 is the largest that fits in 1024. The two single counts are the spaces left out.
  const Counts long_one(2049, 18);
  const Transmission transmission{0xFFF0, long_one, std::nullopt, "", ""};
  const WriteResult written = WriteCapture({&transmission, 1}, 38'000, CaptureFormat::kFlipper);
  ASSERT_EQ(written.error, "");
  EXPECT_EQ(written.notes, std::vector<std::string>{
                               "transmission 1 has 2049 timings, more than the 1024 of a Flipper "
                               "signal: written as 3 signals, without the spaces between them"});
  const ReadResult read = ReadCapture(written.text, "exported", CaptureFormat::kAuto);
  ASSERT_EQ(read.error, "");
  // Stops here on a wrong number of signals, since the loop below indexes three of them.
  ASSERT_EQ(read.signals.size(), 3u);
  const size_t lengths[] = {1023, 1023, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.signals[i].name, "capture_1_part_" + std::to_string(i + 1));
    // The extra one is the restart value that the reader puts before each part.
    EXPECT_EQ(read.signals[i].counts.size(), 1 + lengths[i]);
  }
}

TEST(CarrierWriterTest, FlipperAndProntoWriteTheCarrierGiven) {
  const Counts counts{281, 141, 18};
  const Transmission transmission{0xFFF0, counts, std::nullopt, "", ""};
  const WriteResult flipper = WriteCapture({&transmission, 1}, 36'000, CaptureFormat::kFlipper);
  // Flipper text carries the frequency in hertz, so it comes back unchanged. at(0) throws if
  // nothing was read, which fails the test instead of reading past the end.
  EXPECT_EQ(ReadCapture(flipper.text, "f", CaptureFormat::kAuto).signals.at(0).carrier_hz, 36'000);
  // 36 kHz is the frequency word 0x0073, which stands for 36045 Hz.
  const WriteResult pronto = WriteCapture({&transmission, 1}, 36'000, CaptureFormat::kPronto);
  // 1e12 / (36000 x 241246) is 115.1, rounded to 115, or 0x73. Ten characters cover the first two
  // words and the blank after each.
  EXPECT_EQ(pronto.text.substr(0, 10), "0000 0073 ");
  EXPECT_EQ(ReadCapture(pronto.text, "f", CaptureFormat::kAuto).signals.at(0).carrier_hz, 36'045);
}

}  // namespace
}  // namespace formats
