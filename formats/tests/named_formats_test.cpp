/*
 * Runs texts in the Flipper, Pronto, C array and LIRC formats through ReadCapture and compares the
 * signals, names, notes, carriers and errors that come back. Where the timings are known, counts
 * are compared directly; where a code holds only fields, its counts are turned back into
 * microseconds and given to Recognise, which must name the same fields. WriteFlipper and WriteLirc
 * are tested by reading their output again. Signals are indexed only after their number has been
 * asserted, and a restart value stands ahead of the durations in each.
 */
#include <gtest/gtest.h>

#include "formats/capture_reader.h"
#include "formats/format_files.h"
#include "protocol/line_protocol.h"
#include "remotes/recognisers.h"

namespace formats {
namespace {

// One short signal written in every format: 9000 4500 560 560 560 1690 560
// microseconds, which irdump shows as the counts 281 141 18 18 18 53 18.
const std::vector<uint16_t> kSameCounts{0xFFF0, 281, 141, 18, 18, 18, 53, 18};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must differ from the other cases; the text is a whole file.
struct SameCase {
  const char* name;
  const char* text;
};

class ReplayFormatsTest : public testing::TestWithParam<SameCase> {};

TEST_P(ReplayFormatsTest, EveryFormatGivesTheSameCounts) {
  // kAuto leaves the format to be found from the text, so each case tests that choice as well as
  // the reader behind it.
  const ReadResult result = ReadCapture(GetParam().text, "cap", CaptureFormat::kAuto);
  EXPECT_EQ(result.error, "");
  ASSERT_EQ(result.signals.size(), 1u);
  EXPECT_EQ(result.signals[0].counts, kSameCounts);
}

// The texts need not give identical microseconds, only times that round to the same counts. The
// Pronto word 0016 is 22 periods of 109 x 0.241246 us, about 578 us, and (578 + 3.2) / 32 rounds
// to 18, just as 560 us does. The Flipper case also covers CRLF line ends and a signal split over
// two data lines.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReplayFormatsTest,
    testing::Values(
        SameCase{"Flipper",
                 "Filetype: IR signals file\r\nVersion: 1\r\n# \r\nname: Power\r\ntype: raw\r\n"
                 "frequency: 38000\r\nduty_cycle: 0.330000\r\ndata: 9000 4500 560 560\r\n"
                 "data: 560 1690 560\r\n"},
        // The last pair's space (41.3 ms) is the pause after the signal.
        SameCase{"Pronto", "0000 006D 0004 0000 0156 00AB 0016 0016\n0016 0040 0016 0622\n"},
        SameCase{
            "CArray",
            "uint16_t rawData[7] = {9000, 4500, 560, 560, 560, 1690, 560};  // Protocol=NEC\n"},
        SameCase{"Lirc",
                 "begin remote\n  name  tv\n  flags RAW_CODES\n  gap 40000\n  begin raw_codes\n"
                 "    name KEY_POWER\n      9000 4500 560 560\n      560 1690 560\n"
                 "  end raw_codes\nend remote\n"}),
    [](const testing::TestParamInfo<SameCase>& param) { return param.param.name; });

// Shared by two tests: one parsed signal that can be encoded, one raw signal, and one parsed
// signal of a protocol that cannot. The order and the names are part of what those tests expect.
constexpr const char* kMixedFlipper =
    "Filetype: IR signals file\n"
    "Version: 1\n"
    "# \n"
    "name: Power\n"
    "type: parsed\n"
    "protocol: NEC\n"
    "address: 04 00 00 00\n"
    "command: 08 00 00 00\n"
    "# \n"
    "name: Vol_up\n"
    "type: raw\n"
    "frequency: 38000\n"
    "duty_cycle: 0.330000\n"
    "data: 2400 600 1200\n"
    "# \n"
    "name: Tuner\n"
    "type: parsed\n"
    "protocol: Pioneer\n"
    "address: 01 00 00 00\n"
    "command: 02 00 00 00\n";

TEST(ReplayFlipperTest, ParsedAndRawSignalsMixedAreSentInTurn) {
  const ReadResult result = ReadCapture(kMixedFlipper, "remote.ir", CaptureFormat::kAuto);
  EXPECT_EQ(result.error, "");
  ASSERT_EQ(result.signals.size(), 2u);
  EXPECT_EQ(result.signals[0].name, "Power");
  // The NEC frame: a restart value, the leader and 33 bit marks with 32 spaces.
  const std::vector<uint16_t>& power = result.signals[0].counts;
  ASSERT_EQ(power.size(), 1u + 67u);
  EXPECT_EQ(std::vector<uint16_t>(power.begin(), power.begin() + 6),
            (std::vector<uint16_t>{0xFFF0, 281, 141, 18, 18, 18}));  // address bit 0 is 0
  // The space of bit n is at index 4 + 2n, after the restart value, the two leader durations and
  // the bit's own mark; bit 2 is therefore at 8, and its 53 counts are the long space of about
  // 1690 us.
  EXPECT_EQ(power[8], 53);                                           // address bit 2 (0x04) is 1
  EXPECT_EQ(result.signals[1].name, "Vol_up");
  // 2400, 600 and 1200 us give 75, 19 and 38 counts; for 600, (600 + 3.2) / 32 = 18.85 rounds up
  // to 19.
  EXPECT_EQ(result.signals[1].counts, (std::vector<uint16_t>{0xFFF0, 75, 19, 38}));
  // A signal that cannot be encoded costs a note, not an error, as long as no one asked for it by
  // name; the fault cases below cover the request by name.
  EXPECT_EQ(result.notes,
            std::vector<std::string>{"left out 'Tuner': irsim cannot encode protocol 'Pioneer'"});
}

// The parsed protocols beyond NEC, SIRC, RC5 and RC6 that Flipper files
// hold are encoded too, and the recognisers name what comes out.
TEST(ReplayFlipperTest, ParsedNec42KaseikyoAndRcaAreEncoded) {
  // Address and command bytes are stored lowest first: BC 1A is 0x1ABC = 6844, and 78 56 34 02 is
  // 0x02345678 = 36984440.
  const ReadResult result = ReadCapture(
      "Filetype: IR signals file\nVersion: 1\n"
      "name: A\ntype: parsed\nprotocol: NEC42\naddress: BC 1A 00 00\ncommand: 5D 00 00 00\n"
      "name: B\ntype: parsed\nprotocol: NEC42ext\naddress: 78 56 34 02\ncommand: EF BE 00 00\n"
      "name: C\ntype: parsed\nprotocol: Kaseikyo\naddress: 51 54 32 01\ncommand: 03 00 00 00\n"
      "name: D\ntype: parsed\nprotocol: RCA\naddress: 0F 00 00 00\ncommand: 54 00 00 00\n",
      "remote.ir", CaptureFormat::kAuto);
  ASSERT_EQ(result.error, "");
  std::vector<std::string> named;
  for (const Signal& signal : result.signals) {
    std::vector<double> micros;
    for (const uint16_t count : signal.counts) {
      // A restart value is a marker, not a duration; converted to microseconds it would put a
      // false first mark before the leader.
      if (!protocol::IsRestartValue(count)) micros.push_back(protocol::MicrosecondsOfCount(count));
    }
    const remotes::Recognition r = remotes::Recognise(micros);
    std::string text = r.protocol;
    for (const remotes::Field& f : r.fields) text += " " + f.name + "=" + std::to_string(f.value);
    named.push_back(text);
  }
  // Kaseikyo's fields are cut differently on the two sides. Vendor 12884 is 0x3254, the two middle
  // address bytes. Address 789 is 0x315, made of the command's 3 and the digits 1 and 5 of the
  // first address byte, and command 64 is the last address byte, 01, moved up six bits. Comparing
  // the whole list also catches a signal that was dropped.
  EXPECT_EQ(named, (std::vector<std::string>{
                       "NEC42 address=6844 command=93",
                       "NEC42 extended address=36984440 command=48879",
                       "Kaseikyo vendor=12884 address=789 command=64",
                       "RCA address=15 command=84",
                   }));
}

// Pronto codes of the RC5, RC5x, RC6 and NEC forms give their fields, not
// timings: the frames are rendered from them.
TEST(ReplayProntoTest, CodesOfACodingsFormAreRenderedFromTheirFields) {
  struct Case {
    const char* code;
    const char* named;
  };
  // The first word picks the coding, in either letter case, and the fields start at the fifth
  // word. In the NEC codes each word holds two bytes: FE and 01 are complements, so the address is
  // 0xFE = 254, while 04 and 20 are not, so both count, the first as the low byte: 0x2004 = 8196.
  for (const Case& c : std::vector<Case>{
           {"5000 0073 0000 0001 0003 0004", "RC5 address=3 command=4 toggle=0"},
           {"5001 0073 0000 0002 0010 000C 0001 0000",
            "RC5x address=16 command=12 extra=1 toggle=0"},
           {"6000 0073 0000 0002 0004 000C", "RC6 mode=0 address=4 command=12 toggle=0"},
           {"900A 006D 0000 0001 FE01 00FF", "NEC address=254 command=0"},
           {"900a 006D 0000 0001 0420 08F7", "NEC extended address=8196 command=8"}}) {
    const ReadResult result = ReadCapture(c.code, "code.txt", CaptureFormat::kAuto);
    ASSERT_EQ(result.error, "") << c.code;
    ASSERT_EQ(result.signals.size(), 1u);
    std::vector<double> micros;
    for (const uint16_t count : result.signals[0].counts) {
      if (!protocol::IsRestartValue(count)) micros.push_back(protocol::MicrosecondsOfCount(count));
    }
    const remotes::Recognition r = remotes::Recognise(micros);
    std::string text = r.protocol;
    for (const remotes::Field& f : r.fields) text += " " + f.name + "=" + std::to_string(f.value);
    EXPECT_EQ(text, c.named) << c.code;
  }
  // An RC5 address has five bits, so 0x20 = 32 is the first value beyond its range. The error must
  // name the line rather than let the address be cut to fit.
  EXPECT_EQ(ReadCapture("5000 0073 0000 0001 0020 0004", "f", CaptureFormat::kPronto).error,
            "f:1: the fields of this RC5 Pronto code are out of the coding's range");
}

// C fills an array declared larger than its values with zeros: the values
// given are read, and a note says what was left out.
TEST(ReplayCArrayTest, AnArrayLargerThanItsValuesIsReadWithANote) {
  const ReadResult result = ReadCapture(
      "uint16_t rawData[10] = {9000, 4500, 560, 560, 560, 1690, 560};", "f", CaptureFormat::kAuto);
  EXPECT_EQ(result.error, "");
  ASSERT_EQ(result.signals.size(), 1u);
  EXPECT_EQ(result.signals[0].counts, kSameCounts);
  // The note's 3 is the declared 10 less the 7 values given. The opposite mismatch, more values
  // than declared, is an error: see CArrayTooSmall.
  EXPECT_EQ(result.notes, (std::vector<std::string>{
                              "rawData[10] holds 7 values; the 3 zeros after them are left out"}));
}

TEST(ReplayFlipperTest, SignalPicksOneByName) {
  const ReadResult result =
      ReadCapture(kMixedFlipper, "remote.ir", CaptureFormat::kFlipper, "Vol_up");
  ASSERT_EQ(result.signals.size(), 1u);
  EXPECT_EQ(result.signals[0].counts, (std::vector<uint16_t>{0xFFF0, 75, 19, 38}));
  // The names offered are those of the signals that can be sent, so 'Tuner' is missing from the
  // list although the file holds it.
  EXPECT_EQ(ReadCapture(kMixedFlipper, "remote.ir", CaptureFormat::kAuto, "Mute").error,
            "remote.ir: holds no signal named 'Mute'; it holds 'Power', 'Vol_up'");
}

TEST(ReplayProntoTest, TheRepeatPartFollowsTheOncePart) {
  // Once: 9000 / 41284 us; repeat: 9000 / 2261 / 578 / 96 ms of pause.
  const ReadResult result = ReadCapture("0000 006D 0001 0002 0156 0622 0156 0056 0016 0E42",
                                        "p.txt", CaptureFormat::kAuto);
  EXPECT_EQ(result.error, "");
  ASSERT_EQ(result.signals.size(), 1u);
  // The once part's closing space stays, since the repeat part follows it: 41284 us is 1290
  // counts. Only the very last space, 96 ms, is dropped. The repeat part is sent a single time.
  EXPECT_EQ(result.signals[0].counts, (std::vector<uint16_t>{0xFFF0, 281, 1290, 281, 71, 18}));
}

TEST(ReplayCArrayTest, ArraysOverSeveralLinesWithCommentsEachAreASignal) {
  // Gathers what a sketch may put around its arrays: both kinds of comment, even between values,
  // qualifiers, PROGMEM, an empty size and a u suffix. The plain variable between the arrays must
  // not be taken for a signal.
  const char* text =
      "/* Raw data of two keys,\n   printed by the sketch */\n"
      "const uint16_t rawPower[] PROGMEM = {\n"
      "  9000, 4500,  // leader\n"
      "  560, 560, /* a zero */ 560, 1690,\n"
      "  560u\n"
      "};\n"
      "uint32_t address = 0x4;\n"
      "unsigned int rawMute[3] = {2400, 600, 1200};\n";
  const ReadResult all = ReadCapture(text, "keys.ino", CaptureFormat::kAuto);
  EXPECT_EQ(all.error, "");
  ASSERT_EQ(all.signals.size(), 2u);
  EXPECT_EQ(all.signals[0].name, "rawPower");
  EXPECT_EQ(all.signals[0].counts, kSameCounts);
  // Picking by name must skip the first array and still read the second one whole.
  const ReadResult mute = ReadCapture(text, "keys.ino", CaptureFormat::kCArray, "rawMute");
  ASSERT_EQ(mute.signals.size(), 1u);
  EXPECT_EQ(mute.signals[0].counts, (std::vector<uint16_t>{0xFFF0, 75, 19, 38}));
}

// A learned remote written by name reads back with its names and counts:
// the frame, the pause and the repeat frame of each key as one signal.
TEST(NamedWritersTest, FlipperAndLircKeepEveryName) {
  // The 1250 in the middle is the pause of about 40 ms between frame and repeat frame. It must
  // neither split the signal in two nor end it early.
  const std::vector<uint16_t> power{281, 141, 18, 53, 18, 1250, 281, 70, 18};
  const std::vector<uint16_t> mute{75, 19, 38};
  std::vector<Transmission> keys(2);
  keys[0].counts = power;
  keys[0].name = "POWER";
  keys[1].counts = mute;
  // The plus sign checks that a name with more than letters survives both writers and the reader.
  keys[1].name = "vol+";
  // One carrier and one set of keys go through both writers, so the checks below hold for either
  // format; the trace shows which text failed.
  for (const std::string& text : {WriteFlipper(keys, 36000), WriteLirc(keys, 36000, "tv")}) {
    SCOPED_TRACE(text);
    const ReadResult result = ReadCapture(text, "remote", CaptureFormat::kAuto);
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(result.signals.size(), 2u);
    EXPECT_EQ(result.signals[0].name, "POWER");
    // The writers were given bare durations, while a signal that was read begins with a restart
    // value, so the comparison starts one element later.
    EXPECT_EQ(
        std::vector<uint16_t>(result.signals[0].counts.begin() + 1, result.signals[0].counts.end()),
        power);
    EXPECT_EQ(result.signals[1].name, "vol+");
    EXPECT_EQ(result.signals[1].counts.size(), 1 + mute.size());
  }
}

// Where a format gives the carrier, it comes with each signal: Flipper's
// frequency key, Pronto's frequency word (1 / (f x 0.241246 us)), the
// frequency setting of a LIRC remote.
TEST(CarrierTest, EachSignalCarriesItsFormatsCarrier) {
  // Each list pairs up with the signals in file order. A carrier must not leak into the next
  // signal or remote: the second Flipper signal and the second LIRC remote give none and must come
  // back as nullopt. For the Pronto word 0068, 1 / (104 x 0.241246 us) is 39857 Hz. A C array has
  // no place for a carrier.
  const struct {
    const char* text;
    std::vector<std::optional<uint32_t>> carriers;
  } cases[] = {
      {"Filetype: IR signals file\nname: a\ntype: raw\nfrequency: 36000\ndata: 900\n"
       "name: b\ntype: raw\ndata: 900\n",
       {36000, std::nullopt}},
      {"0000 0068 0001 0000 0156 00AB", {39857}},
      {"begin remote\nname tv\nfrequency 56000\nbegin raw_codes\nname A\n900\nend raw_codes\n"
       "end remote\nbegin remote\nbegin raw_codes\nname B\n900\nend raw_codes\nend remote\n",
       {56000, std::nullopt}},
      {"uint16_t raw[1] = {900};", {std::nullopt}},
  };
  for (const auto& c : cases) {
    const ReadResult result = ReadCapture(c.text, "f", CaptureFormat::kAuto);
    ASSERT_EQ(result.error, "") << c.text;
    std::vector<std::optional<uint32_t>> carriers;
    for (const Signal& signal : result.signals) carriers.push_back(signal.carrier_hz);
    EXPECT_EQ(carriers, c.carriers) << c.text;
  }
}

// The format and signal fields are passed on to ReadCapture, so a case can force a reader or ask
// for a name; the error is compared in full, wording included.
struct BadCase {
  const char* name;
  const char* text;
  CaptureFormat format;
  const char* signal;
  const char* error;
};

class ReplayFormatFaultsTest : public testing::TestWithParam<BadCase> {};

TEST_P(ReplayFormatFaultsTest, NameTheLineAndSendNothing) {
  const BadCase& c = GetParam();
  const ReadResult result = ReadCapture(c.text, "f", c.format, c.signal);
  EXPECT_EQ(result.error, c.error);
  // Durations read before the fault must not come back either: in FlipperZeroDuration a good 900
  // stands ahead of the 0.
  EXPECT_TRUE(result.signals.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReplayFormatFaultsTest,
    testing::Values(
        BadCase{"FlipperWithoutHeader", "name: x\ntype: raw\ndata: 1 2\n", CaptureFormat::kFlipper,
                "", "f:1: a Flipper Zero file starts with 'Filetype: IR signals file'"},
        BadCase{"FlipperUnknownKey", "Filetype: IR signals file\nname: a\ncolour: red\n",
                CaptureFormat::kAuto, "",
                "f:3: 'colour:' is not a key of a Flipper Zero infrared signal"},
        BadCase{"FlipperBadData", "Filetype: IR signals file\nname: a\ntype: raw\ndata: 900 -450\n",
                CaptureFormat::kAuto, "", "f:4: '-450' is not a number of microseconds"},
        BadCase{"FlipperBadAddress",
                "Filetype: IR signals file\nname: a\ntype: parsed\nprotocol: NEC\n"
                "address: 4\ncommand: 08 00 00 00\n",
                CaptureFormat::kAuto, "",
                "f:5: address: wants four bytes in hex, as in 'address: 07 00 00 00'"},
        BadCase{"FlipperAddressOutOfRange",
                "Filetype: IR signals file\nname: a\ntype: parsed\nprotocol: NEC\n"
                "address: 04 01 00 00\ncommand: 08 00 00 00\n",
                CaptureFormat::kAuto, "", "f:5: address or command out of range for NEC"},
        BadCase{"FlipperZeroDuration",
                "Filetype: IR signals file\nname: a\ntype: raw\ndata: 900 0 5\n",
                CaptureFormat::kAuto, "",
                "f:4: a duration of 0 us; every mark and space lasts a while"},
        BadCase{
            "ProntoNotLearned", "0100 006D 0001 0000 0156 00AB", CaptureFormat::kPronto, "",
            "f:1: a Pronto code is a learned one (first word 0000) or of the form of RC5 (5000), "
            "RC5x (5001), RC6 (6000) or NEC (900A)"},
        BadCase{"ProntoShort", "0000 006D 0002 0000 0156 00AB\n", CaptureFormat::kAuto, "",
                "f:1: the code announces 2 burst pairs, 4 words after its first four, but holds 2"},
        BadCase{"ProntoBadWord", "0000 006D 0001 0000 0156 00AG", CaptureFormat::kPronto, "",
                "f:1: '00AG' is not a Pronto word of four hex digits"},
        BadCase{"CArrayTooSmall", "int raw[2] = {1, 2, 3};", CaptureFormat::kAuto, "",
                "f:1: raw[2] holds 3 values"},
        BadCase{"CArrayBadValue", "int raw[] = {\n9000,\n-4500};", CaptureFormat::kAuto, "",
                "f:3: '-' in raw is not a number of microseconds"},
        BadCase{"CArrayNotClosed", "int raw[] = {9000, 4500", CaptureFormat::kAuto, "",
                "f:1: raw is not closed by '}'"},
        BadCase{"CArrayPunctuationInBinaryJunk",
                "\x7f"
                "ELF\x01[]\n\x02=\x03{",
                CaptureFormat::kAuto, "",
                "f:1: holds the byte 0x7F and no C array of durations: it is not a text file of "
                "timings"},
        BadCase{"CArrayWithoutArrays", "int count[2];\nint x = {3};", CaptureFormat::kCArray, "",
                "f: holds no C array of durations such as 'uint16_t rawData[3] = {9000, 4500, "
                "560};'"},
        BadCase{
            "FlipperSignalOfAProtocolWithoutTimings",
            "Filetype: IR signals file\nname: Power\ntype: parsed\nprotocol: Pioneer\n"
            "address: 01 00 00 00\ncommand: 02 00 00 00\n",
            CaptureFormat::kAuto, "Power",
            "f: signal 'Power' is a parsed signal of protocol 'Pioneer', whose timings cannot be "
            "made"},
        BadCase{"LircWithoutRawCodes",
                "begin remote\n name tv\n begin codes\n  KEY_POWER 0x1\n end codes\nend remote\n",
                CaptureFormat::kAuto, "",
                "f: holds no raw_codes section; only raw codes carry the timings that irsim sends"},
        BadCase{"LircBadValue",
                "begin remote\nbegin raw_codes\nname A\n9000 x45\nend raw_codes\nend remote\n",
                CaptureFormat::kAuto, "", "f:4: 'x45' is not a number of microseconds"},
        BadCase{"SignalOfAFormatWithoutNames", "281 141\n", CaptureFormat::kAuto, "A",
                "f: --signal picks a signal of a Flipper, LIRC or C array file; this one has no "
                "names"}),
    [](const testing::TestParamInfo<BadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace formats
