/*
 * Runs short captures through ReadCapture and compares the outcome exactly, in two parameterized
 * suites. Good texts must give one signal whose counts begin with a restart value; bad texts must
 * give the expected message and no signal. Rows that ask for kAuto also test that the format is
 * recognized, while the others force one. A microsecond value t becomes round((t + 3.2) / 32)
 * counts, which is how the expected numbers are derived.
 */
#include "formats/capture_reader.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

struct GoodCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  const char* name;
  const char* text;
  // Bare numbers under kAuto are read as counts, as the first row shows, so the row with a lone
  // 9000 has to name kSigned to have it taken as microseconds.
  CaptureFormat format;
  // Includes the leading restart value: 0xFFF0 where the text gives no idle time, or one made from
  // a leading space. In units of 8.192 ms, 20000 us is 2.4, so 0xFF02. Idle time at the end of a
  // text does not appear.
  std::vector<uint16_t> counts;
};

class ReplayReadsTest : public testing::TestWithParam<GoodCase> {};

TEST_P(ReplayReadsTest, GivesTheStreamToSend) {
  const GoodCase& c = GetParam();
  const ReadResult result = ReadCapture(c.text, "cap.txt", c.format);
  EXPECT_EQ(result.error, "");
  // An assertion, because the next line indexes the first signal and must not run on an empty
  // list.
  ASSERT_EQ(result.signals.size(), 1u);
  // The listing rows depend on exact values. Ticks of 180 x 50 us are 9000 us and give 281, and 11
  // ticks are 550 us and give 17, not the 18 of 560 us. Where both listings are present, the ticks
  // say 170, or 266 counts, so reading the wrong one would show.
  EXPECT_EQ(result.signals[0].counts, c.counts);
}

// 9000 us -> 281, 4500 -> 141, 2250 -> 70, 560 -> 18 counts.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReplayReadsTest,
    testing::Values(
        GoodCase{"CountsGetARestartValue",
                 "# from the scope\n281 141\n18,53 , 18\n\n",
                 CaptureFormat::kAuto,
                 {0xFFF0, 281, 141, 18, 53, 18}},
        GoodCase{"CountsKeepTheirOwnRestartValue",
                 "65298 18 52\n65535 7",
                 CaptureFormat::kCounts,
                 {65298, 18, 52, 65535, 7}},
        // The leading space is the idle time before the signal (16.7 s: the
        // longest); a trailing space and a timeout are idle time too:
        // 40 ms + 125 ms = 20 units of 8.192 ms.
        GoodCase{"Mode2",
                 "space 16777215\r\npulse 9000\r\nspace 4500\r\npulse 560 # stop\r\n"
                 "space 40000\r\ntimeout 125000\r\npulse 9000\r\nspace 2250\r\npulse 560\r\n",
                 CaptureFormat::kAuto,
                 {0xFFF0, 281, 141, 18, 0xFF14, 281, 70, 18}},
        GoodCase{"Mode2AtTheLongestDuration",
                 "pulse 100\nspace 2088930\npulse 100\n",
                 CaptureFormat::kPulse,
                 {0xFFF0, 3, 65279, 3}},
        GoodCase{"SignedWithAndWithoutPlus",
                 "-20000\n+9000 -4500\n560 -1000\n",
                 CaptureFormat::kAuto,
                 {0xFF02, 281, 141, 18}},
        GoodCase{"SignedForced", "9000\n", CaptureFormat::kSigned, {0xFFF0, 281}},
        // The listing of IRremote's dump sketches; its ticks of 50 us are
        // read alone, and left out beside the microseconds.
        GoodCase{"IrremoteListing",
                 "Raw result in microseconds - with leading gap\nrawData[6]:\n -3276750\n"
                 " +9000,-4500\n + 560,- 560 + 560\nSum: 15180\n",
                 CaptureFormat::kAuto,
                 {0xFFF0, 281, 141, 18, 18, 18}},
        GoodCase{"IrremoteTicksAlone",
                 "Raw result in internal ticks (50 us) - with leading gap\nrawData[6]:\n-65535\n"
                 "+180,-90\n+11,-11 +11\nSum: 303\n",
                 CaptureFormat::kAuto,
                 {0xFFF0, 281, 141, 17, 17, 17}},
        GoodCase{"IrremoteTicksLeftOutBesideMicroseconds",
                 "Raw result in internal ticks (50 us) - with leading gap\nrawData[6]:\n-65535\n"
                 "+170,-80\n+10,-10 +10\nSum: 280\n"
                 "Raw result in microseconds - with leading gap\nrawData[6]:\n -3276750\n"
                 " +9000,-4500\n + 560,- 560 + 560\nSum: 15180\n",
                 CaptureFormat::kAuto,
                 {0xFFF0, 281, 141, 18, 18, 18}}),
    [](const testing::TestParamInfo<GoodCase>& param) { return param.param.name; });

struct BadCase {
  const char* name;
  const char* text;
  CaptureFormat format;
  // The whole message, with the file name and, where one line is at fault, its number. A change of
  // wording in a reader has to be repeated here.
  const char* error;
};

class ReplayRejectsTest : public testing::TestWithParam<BadCase> {};

TEST_P(ReplayRejectsTest, NamesTheLineAndSendsNothing) {
  const BadCase& c = GetParam();
  const ReadResult result = ReadCapture(c.text, "cap.txt", c.format);
  EXPECT_EQ(result.error, c.error);
  // Several rows fail only after a good line or word, so this also checks that durations already
  // read are dropped.
  EXPECT_TRUE(result.signals.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplayRejectsTest,
    testing::Values(
        BadCase{"NotACount", "281 141\n18 0x35\n", CaptureFormat::kCounts,
                "cap.txt:2: '0x35' is not a count"},
        BadCase{"CountTooLarge", "# x\n65536\n", CaptureFormat::kCounts,
                "cap.txt:2: '65536' is more than 65535, the largest count"},
        BadCase{"Mode2Malformed", "pulse 9000\nspace\n", CaptureFormat::kAuto,
                "cap.txt:2: expected 'pulse N', 'space N' or 'timeout N' in microseconds"},
        BadCase{"Mode2UnknownWord", "pulse 9000\nUsing device /dev/lirc0\n", CaptureFormat::kPulse,
                "cap.txt:2: expected 'pulse N', 'space N' or 'timeout N' in microseconds"},
        BadCase{"Mode2NegativeValue", "pulse -9000\n", CaptureFormat::kPulse,
                "cap.txt:1: expected 'pulse N', 'space N' or 'timeout N' in microseconds"},
        BadCase{"TwoPulses", "pulse 9000\n\npulse 500\n", CaptureFormat::kPulse,
                "cap.txt:3: a pulse after a pulse; pulses and spaces must alternate"},
        BadCase{"TwoSpaces", "+9000 -4500 -100\n", CaptureFormat::kSigned,
                "cap.txt:1: a space after a space; pulses and spaces must alternate"},
        // 2088950 us is 65279.8 counts: 65280 would read as a restart value.
        BadCase{"DurationTooLong", "pulse 100\nspace 2088950\npulse 100\n", CaptureFormat::kPulse,
                "cap.txt:2: 2088950 us comes to more than the 65279 counts (2.09 s) that a "
                "duration can hold"},
        BadCase{"HugePulse", "pulse 99999999999\n", CaptureFormat::kPulse,
                "cap.txt:1: 99999999999 us comes to more than the 65279 counts (2.09 s) that a "
                "duration can hold"},
        BadCase{"SignedZero", "+9000 -0\n", CaptureFormat::kSigned,
                "cap.txt:1: '-0' is neither a mark (positive) nor a space (negative)"},
        BadCase{"SignedNotANumber", "+9000\n-45o0\n", CaptureFormat::kSigned,
                "cap.txt:2: '-45o0' is not a signed number of microseconds"},
        BadCase{"ListingOfAnUnknownUnit", "Raw result in fortnights\n+9000\n", CaptureFormat::kAuto,
                "cap.txt:1: cannot tell the unit of the listing below this heading"},
        BadCase{"LongWordCutShort", "12345678901234567890123456789012345678901234567890\n",
                CaptureFormat::kCounts,
                "cap.txt:1: '1234567890123456789012345678901234567890...' is not a count"},
        BadCase{"OnlyComments", "# nothing\n\n", CaptureFormat::kAuto,
                "cap.txt: holds no durations"},
        BadCase{"OnlySpaces", "space 100\ntimeout 5\n", CaptureFormat::kAuto,
                "cap.txt: holds no durations"}),
    [](const testing::TestParamInfo<BadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace formats
