/*
 * Feeds lists of durations in microseconds to Recognise and checks the protocol, fields, roles and
 * reason it returns. Known codings are built by the encoders and passed through Received, which
 * skews marks and spaces in opposite directions; the other lists are written out by hand. In both,
 * even indices are marks and odd ones spaces, so a list has to start with a mark. FieldValuesOf
 * turns the resulting fields into a map for comparison.
 */
#include "remotes/recognisers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "remotes/encoders.h"
#include "remotes/nominal.h"
#include "remotes/tests/support/received.h"

namespace remotes {
namespace {

// `name` becomes the end of the gtest test name, so it must be unique and hold only letters,
// digits and underscores. `fields` lists every field expected, not a selection.
struct KnownCase {
  const char* name;
  Frame frame;
  const char* protocol;
  std::map<std::string, uint64_t> fields;
};

class RecogniseKnownTest : public testing::TestWithParam<KnownCase> {};

// Nominal timing, irsim's skew of one count, and a real module's 150 us.
TEST_P(RecogniseKnownTest, NamesTheCodingAndFieldsAtEverySkew) {
  const KnownCase& c = GetParam();
  for (const double skew : {0.0, 32.0, 150.0}) {
    SCOPED_TRACE(skew);
    const std::vector<double> micros = Received(EncodeFrame(c.frame), skew);
    const Recognition r = Recognise(micros);
    EXPECT_EQ(r.protocol, c.protocol) << r.reason;
    // Whole maps are compared, so a missing or additional field fails as surely as a wrong value.
    EXPECT_EQ(FieldValuesOf(r), c.fields);
    // An assertion rather than an expectation, as the loop below indexes roles by the encoder's
    // durations; Received gives exactly one duration for each of those.
    ASSERT_EQ(r.roles.size(), micros.size());
    // Every role has the length that the encoder gave its duration.
    const std::vector<Nanos> frame = EncodeFrame(c.frame);
    for (size_t i = 0; i < frame.size(); ++i) {
      // The role is looked up under the recognised protocol and compared with the encoder's length
      // before any skew. A role that merely sounds right but stands for another length therefore
      // fails; the tolerance of 0.01 us is only ten nanoseconds.
      const std::optional<double> nominal = NominalMicros(r.protocol, r.roles[i]);
      ASSERT_TRUE(nominal) << r.roles[i];
      EXPECT_NEAR(*nominal, static_cast<double>(frame[i].count()) / 1000, 0.01) << r.roles[i];
    }
  }
}

// Frame's initialisers run protocol, address, command, toggle, vendor. Some values sit at the edge
// of a coding: command 0x341A needs both bytes of extended NEC, and 0x40 is the first RC5 command
// that no longer fits six bits.
INSTANTIATE_TEST_SUITE_P(
    Codings, RecogniseKnownTest,
    testing::Values(
        KnownCase{"Nec", {Protocol::kNec, 0x04, 0x08}, "NEC", {{"address", 4}, {"command", 8}}},
        KnownCase{"NecExtended",
                  {Protocol::kNecExtended, 0x1234, 0x56},
                  "NEC extended",
                  {{"address", 0x1234}, {"command", 0x56}}},
        KnownCase{"NecExtended16BitCommand",
                  {Protocol::kNecExtended, 0x1240, 0x341A},
                  "NEC extended",
                  {{"address", 0x1240}, {"command", 0x341A}}},
        KnownCase{"Samsung32",
                  {Protocol::kSamsung32, 0x07, 0x02},
                  "Samsung32",
                  {{"address", 7}, {"command", 2}}},
        KnownCase{
            "Sirc12", {Protocol::kSirc12, 1, 21}, "SIRC12", {{"address", 1}, {"command", 21}}},
        KnownCase{"Sirc15",
                  {Protocol::kSirc15, 0xA4, 0x7F},
                  "SIRC15",
                  {{"address", 0xA4}, {"command", 0x7F}}},
        KnownCase{"Sirc20",
                  {Protocol::kSirc20, 0x1ABC, 0x33},
                  "SIRC20",
                  {{"address", 0x1ABC}, {"command", 0x33}}},
        KnownCase{"Rc5",
                  {Protocol::kRc5, 5, 0x35, true},
                  "RC5",
                  {{"address", 5}, {"command", 0x35}, {"toggle", 1}}},
        KnownCase{"Rc5ExtendedCommand",
                  {Protocol::kRc5, 0x1F, 0x40, false},
                  "RC5",
                  {{"address", 0x1F}, {"command", 0x40}, {"toggle", 0}}},
        KnownCase{"Rc6",
                  {Protocol::kRc6, 0x00, 0x0C, false},
                  "RC6",
                  {{"mode", 0}, {"address", 0}, {"command", 0x0C}, {"toggle", 0}}},
        KnownCase{"Rc6ToggledAllOnes",
                  {Protocol::kRc6, 0xFF, 0xFF, true},
                  "RC6",
                  {{"mode", 0}, {"address", 0xFF}, {"command", 0xFF}, {"toggle", 1}}},
        KnownCase{"Kaseikyo",
                  {Protocol::kKaseikyo, 0x0B0, 0x3D, false, kPanasonicVendor},
                  "Kaseikyo",
                  {{"vendor", 0x2002}, {"address", 0x0B0}, {"command", 0x3D}}},
        KnownCase{"Jvc", {Protocol::kJvc, 0x03, 0x17}, "JVC", {{"address", 3}, {"command", 0x17}}}),
    [](const testing::TestParamInfo<KnownCase>& param) { return param.param.name; });

TEST(RecogniseTest, NecRepeatFrameAndJvcRepeatWithoutLeader) {
  EXPECT_EQ(Recognise(Received(EncodeNecRepeat(), 100)).protocol, "NEC repeat");
  std::vector<Nanos> jvc = EncodeFrame({Protocol::kJvc, 0x03, 0x17});
  // Both leader durations go, mark and space. Removing only one would put spaces at even indices,
  // and Received would then lengthen them as marks.
  jvc.erase(jvc.begin(), jvc.begin() + 2);
  const Recognition r = Recognise(Received(jvc, 50));
  EXPECT_EQ(r.protocol, "JVC repeat");
  EXPECT_EQ(FieldValuesOf(r), (std::map<std::string, uint64_t>{{"address", 3}, {"command", 0x17}}));
}

// RECS80 remotes whose marks are 20 carrier periods long, not 158 us: the
// start bit, the toggle, address 7 and command 0x10, most significant first.
TEST(RecogniseTest, Recs80WithLongMarks) {
  std::vector<double> d;
  for (const int bit : {1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0}) {
    d.push_back(560);
    d.push_back(bit ? 7000 : 4400);
  }
  // The bits lie in the spaces, so a closing mark is needed to end the last one: 11 bits give 23
  // durations.
  d.push_back(560);
  const Recognition r = Recognise(d);
  EXPECT_EQ(r.protocol, "RECS80") << r.reason;
  EXPECT_EQ(FieldValuesOf(r),
            (std::map<std::string, uint64_t>{{"address", 7}, {"command", 0x10}, {"toggle", 0}}));
}

TEST(RecogniseTest, RolesNameTheLeaderAndTheBits) {
  const Recognition r = Recognise(Received(EncodeFrame({Protocol::kNec, 0x01, 0x00}), 64));
  // Two leader durations, 32 pairs of mark and space, and a closing mark make 67. Bit i has its
  // mark at 2 + 2i and its space at 3 + 2i, so address 0x01, sent lowest bit first, has its one at
  // index 3 and a zero at 5.
  ASSERT_EQ(r.roles.size(), 67u);
  EXPECT_EQ(r.roles[0], "leader mark");
  EXPECT_EQ(r.roles[1], "leader space");
  EXPECT_EQ(r.roles[2], "bit mark");
  EXPECT_EQ(r.roles[3], "one space");  // address bit 0
  EXPECT_EQ(r.roles[5], "zero space");
  EXPECT_EQ(r.roles[66], "bit mark");
}

// A frame of NEC's bits with a leader of 6 ms / 3 ms: no
// known coding, but a pulse-distance frame of 32 bits.
TEST(RecogniseTest, GenericPulseDistanceGivesTheBitsFirstBitLowest) {
  std::vector<double> d{6000, 3000};
  for (int i = 0; i < 32; ++i) {
    d.push_back(600);
    d.push_back(i == 0 || i == 31 ? 1600 : 500);
  }
  d.push_back(600);
  const Recognition r = Recognise(d);
  EXPECT_EQ(r.protocol, "pulse distance");
  // The first field holds the number of bits, the second their value as text. Ones at bits 0 and
  // 31 give 0x1 + 0x80000000.
  ASSERT_EQ(r.fields.size(), 2u);
  EXPECT_EQ(r.fields[0].value, 32u);
  EXPECT_EQ(r.fields[1].hex, "0x80000001");
  EXPECT_EQ(r.roles[3], "one space");
}

// An air conditioner's frame: a leader, then bytes of state, first bit of
// each lowest, and a last byte that checks them.
std::vector<double> AirConditionerFrame(const std::vector<uint8_t>& bytes) {
  std::vector<double> d{3500, 1750};
  for (const uint8_t byte : bytes) {
    for (int bit = 0; bit < 8; ++bit) {
      d.push_back(480);
      // The space carries the bit: 0x02 is sent as one short space, one long and six short. Seven
      // bytes make 2 + 7 x 16 + 1 = 115 durations.
      d.push_back((byte >> bit & 1) ? 1250 : 390);
    }
  }
  d.push_back(480);
  return d;
}

TEST(RecogniseTest, LongPulseDistanceFramesGiveTheirBytesAndChecksum) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* checksum;
  };
  // The sums are kept to one byte. The first six bytes of the first case add up to 0x147, leaving
  // 0x47; in the third the others add up to 0x97, and 0x100 - 0x97 = 0x69. The last case is the
  // third with its final byte one lower, so that no rule holds.
  for (const Case& c : std::vector<Case>{
           {{0x02, 0x20, 0xE0, 0x04, 0x00, 0x41, 0x47}, "last byte is the sum of the others"},
           {{0xA1, 0x0F, 0x33, 0x5C, 0x00, 0x80, 0x41}, "last byte is the XOR of the others"},
           {{0x14, 0x63, 0x00, 0x10, 0x10, 0x69}, "last byte is 0 minus the sum of the others"},
           {{0x14, 0x63, 0x00, 0x10, 0x10, 0x68}, nullptr}}) {
    const Recognition r = Recognise(AirConditionerFrame(c.bytes));
    EXPECT_EQ(r.protocol, "pulse distance");
    std::map<std::string, std::string> texts;
    for (const Field& f : r.fields) texts[f.name] = f.hex;
    std::string bytes;
    for (const uint8_t b : c.bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", b);
      bytes += (bytes.empty() ? "" : " ") + std::string(hex);
    }
    EXPECT_EQ(texts["bytes"], bytes);
    EXPECT_EQ(texts["byte order"], "as sent, first bit of each byte lowest");
    // Indexing the map with an absent name yields an empty string, which is what a null `checksum`
    // expects.
    EXPECT_EQ(texts["checksum"], c.checksum ? c.checksum : "");
  }
}

TEST(RecogniseTest, GenericPulseWidthWithoutLeader) {
  // Here the marks carry the bits, after one opening mark: bit i has its space at 1 + 2i and its
  // mark at 2 + 2i. The odd bits of ten are ones, which gives 0x2AA, and index 4 is the mark of
  // bit 1.
  std::vector<double> d{500};
  for (int i = 0; i < 10; ++i) {
    d.push_back(500);
    d.push_back(i % 2 ? 1500 : 500);
  }
  const Recognition r = Recognise(d);
  EXPECT_EQ(r.protocol, "pulse width");
  EXPECT_EQ(r.fields[1].hex, "0x2AA");
  EXPECT_EQ(r.roles[0], "first mark");
  EXPECT_EQ(r.roles[1], "bit space");
  EXPECT_EQ(r.roles[4], "one mark");
}

TEST(RecogniseTest, UnknownSaysWhy) {
  EXPECT_EQ(Recognise(std::vector<double>{9000, 4500}).reason,
            "2 durations: a frame of 8 bits or more has an odd number of at least 17");
  // 21 durations pass the length rule, being odd and at least 17, so the lengths themselves must
  // be refused. The cycle of 300, 1000 and 1700 us has an odd period, so marks and spaces each
  // take all three values.
  std::vector<double> d;
  for (int i = 0; i < 21; ++i) d.push_back(300.0 + 700.0 * (i % 3));
  const Recognition r = Recognise(d);
  EXPECT_EQ(r.protocol, "unknown");
  EXPECT_EQ(r.reason,
            "the marks have 3 lengths and the spaces 3 lengths: neither pulse distance (one mark "
            "length, two space lengths) nor pulse width (one space length, two mark lengths)");
  EXPECT_TRUE(r.roles.empty());
  // A run longer than any frame is not read as bits.
  std::vector<double> run;
  // Marks of 560 us with spaces alternating between 560 and 1600 us would otherwise read as pulse
  // distance, and the count is odd, so only the limit of 4096 rules this run out.
  for (int i = 0; i < 4097; ++i) run.push_back(i % 4 == 3 ? 1600 : 560);
  EXPECT_EQ(Recognise(run).reason, "4097 durations: longer than any remote's frame (4096 at most)");
}

}  // namespace
}  // namespace remotes
