// The codings added as rows beyond the first ten: each is encoded, received
// as irdump receives it (marks stretched by the receiver, every duration in
// whole counts, some jitter) and named with its fields again.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "remotes/coding_rows.h"
#include "remotes/encoders.h"
#include "remotes/nominal.h"
#include "remotes/recognisers.h"
#include "remotes/tests/support/received.h"

namespace remotes {
namespace {

// One coding's test: the frame to encode and what must be read back from it. The whole field map
// is compared, so a field that is missing or extra fails the case, and a toggle of 0 has to be
// listed too.
struct CodingCase {
  const char* name;
  Frame frame;
  std::map<std::string, uint64_t> fields;
  double jitter_us = 40;  // what the coding's closest lengths leave room for
};

// Needs no state of its own, as GetParam supplies the case. The plain TESTs further down share
// only the name and do not use this fixture.
class CodingTableTest : public testing::TestWithParam<CodingCase> {};

// Each case is received 15 times, five rounds at each of three skews. Recognise must give the
// coding's name and fields every time, and the length of each duration is then checked by two
// routes against the frame as sent.
TEST_P(CodingTableTest, NamesTheCodingAndFieldsUnderSkewAndJitter) {
  const CodingCase& c = GetParam();
  const std::vector<Nanos> frame = EncodeFrame(c.frame);
  // Stops the case when the encoder built nothing, since there would be no durations to receive or
  // compare.
  ASSERT_FALSE(frame.empty());
  // The fixed seed starts each case from the same generator state, so a failure can be repeated.
  // The generator lives outside the loops so that its state can carry on from round to round.
  std::mt19937 random(7);
  // 32 us is one count of irdump's timer, and 100 us is the most that BiphaseSkew takes back. Fits
  // allows a mark up to 200 us of skew beyond its 20 %.
  for (const double skew : {0.0, 32.0, 100.0}) {
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(testing::Message() << "skew " << skew << " round " << round);
      const std::vector<double> micros = Received(frame, skew, c.jitter_us, &random);
      const Recognition r = Recognise(micros);
      EXPECT_EQ(r.protocol, InfoOf(c.frame.protocol).name) << r.reason;
      EXPECT_EQ(FieldValuesOf(r), c.fields);
      // These two size checks are ASSERTs because the loop below indexes both vectors by the sent
      // frame's length.
      ASSERT_EQ(r.roles.size(), frame.size());
      ASSERT_EQ(r.nominal_micros.size(), frame.size());
      for (size_t i = 0; i < frame.size(); ++i) {
        // Looks the length up again from the protocol and role texts alone, so a role whose
        // wording NominalMicros cannot read fails here.
        const std::optional<double> nominal = NominalMicros(r.protocol, r.roles[i]);
        ASSERT_TRUE(nominal) << r.roles[i];
        // The sent length is in nanoseconds, so 560000 becomes 560 us. It is the sent frame that
        // is compared, not the received one, so skew and jitter play no part and 0.01 us is enough
        // for rounding.
        EXPECT_NEAR(*nominal, static_cast<double>(frame[i].count()) / 1000, 0.01) << r.roles[i];
        // The lengths that Recognise itself returned must agree with those found from the roles.
        EXPECT_NEAR(r.nominal_micros[i], *nominal, 0.01) << r.roles[i];
      }
    }
  }
}

// Frames written without member names give protocol, address, command and toggle in that order:
// Thomson's are 0x9, 0x55 and true, expected back as 9, 0x55 and 1. Cases with a subdevice or an
// extra value name their members instead. A last number of 20 or 30 lowers the jitter from its
// default of 40 us. The first string becomes part of the test's name, where gtest takes only
// letters, digits and underscores, and it must be unique in this list.
INSTANTIATE_TEST_SUITE_P(
    Rows, CodingTableTest,
    testing::Values(
        CodingCase{"Dish",
                   {.protocol = Protocol::kDish, .address = 0x11, .command = 0x2A, .subdevice = 3},
                   {{"address", 0x11}, {"subdevice", 3}, {"command", 0x2A}}},
        CodingCase{
            "Nec42", {Protocol::kNec42, 0x1ABC, 0x5D}, {{"address", 0x1ABC}, {"command", 0x5D}}},
        CodingCase{"Nec42Extended",
                   {Protocol::kNec42Extended, 0x2345678, 0xBEEF},
                   {{"address", 0x2345678}, {"command", 0xBEEF}}},
        CodingCase{"Thomson",
                   {Protocol::kThomson, 0x9, 0x55, true},
                   {{"address", 9}, {"command", 0x55}, {"toggle", 1}}},
        CodingCase{"Sharp", {Protocol::kSharp, 0x13, 0xA7}, {{"address", 0x13}, {"command", 0xA7}}},
        CodingCase{"Denon", {Protocol::kDenon, 0x02, 0x3C}, {{"address", 2}, {"command", 0x3C}}},
        CodingCase{"Recs80",
                   {Protocol::kRecs80, 5, 0x21, true},
                   {{"address", 5}, {"command", 0x21}, {"toggle", 1}},
                   20},
        CodingCase{"Rca", {Protocol::kRca, 0xF, 0x54}, {{"address", 0xF}, {"command", 0x54}}},
        CodingCase{"PanasonicOld",
                   {Protocol::kPanasonicOld, 0x1C, 0x2D},
                   {{"address", 0x1C}, {"command", 0x2D}}},
        CodingCase{"Mce",
                   {.protocol = Protocol::kMce,
                    .address = 0x0F,
                    .command = 0x0D,
                    .toggle = true,
                    .subdevice = 0x04},
                   {{"subdevice", 4}, {"address", 0x0F}, {"command", 0x0D}, {"toggle", 1}},
                   30},
        CodingCase{"Rc6Mode6A20",
                   {.protocol = Protocol::kRc6Mode6A20,
                    .address = 0xC0,
                    .command = 0x5C,
                    .subdevice = 0x0A},
                   {{"address", 0xC0}, {"subdevice", 0xA}, {"command", 0x5C}, {"toggle", 0}},
                   30},
        CodingCase{
            "Blaupunkt", {Protocol::kBlaupunkt, 5, 0x2B}, {{"address", 5}, {"command", 0x2B}}},
        CodingCase{
            "Proton", {Protocol::kProton, 0x81, 0x18}, {{"address", 0x81}, {"command", 0x18}}},
        CodingCase{"GiCable", {Protocol::kGiCable, 0x6, 0x9E}, {{"address", 6}, {"command", 0x9E}}},
        CodingCase{"Mitsubishi",
                   {Protocol::kMitsubishi, 0x47, 0x81},
                   {{"address", 0x47}, {"command", 0x81}}},
        CodingCase{"Nokia32",
                   {.protocol = Protocol::kNokia32,
                    .address = 0x26,
                    .command = 0xC3,
                    .toggle = true,
                    .subdevice = 0x99,
                    .extra = 0x55},
                   {{"address", 0x26},
                    {"subdevice", 0x99},
                    {"extra", 0x55},
                    {"command", 0xC3},
                    {"toggle", 1}},
                   20},
        CodingCase{
            "DirecTv", {Protocol::kDirecTv, 0xC, 0x8B}, {{"address", 0xC}, {"command", 0x8B}}},
        CodingCase{"F12",
                   {.protocol = Protocol::kF12, .address = 5, .command = 0x3A, .subdevice = 1},
                   {{"address", 5}, {"subdevice", 1}, {"command", 0x3A}}},
        CodingCase{"Samsung36",
                   {.protocol = Protocol::kSamsung36,
                    .address = 0x0E,
                    .command = 0x71,
                    .subdevice = 0x0E,
                    .extra = 0x1},
                   {{"address", 0x0E}, {"subdevice", 0x0E}, {"extra", 1}, {"command", 0x71}}},
        CodingCase{"Bose", {Protocol::kBose, 0, 0xD5}, {{"command", 0xD5}}},
        CodingCase{"Lg", {Protocol::kLg, 0x88, 0x0C30}, {{"address", 0x88}, {"command", 0x0C30}}},
        CodingCase{"Lg2", {Protocol::kLg2, 0x88, 0x13F4}, {{"address", 0x88}, {"command", 0x13F4}}},
        // Half-bits all alike read two ways; only one passes the checks.
        CodingCase{"Rc5xAllOnes",
                   {.protocol = Protocol::kRc5x,
                    .address = 0x1F,
                    .command = 0x3F,
                    .toggle = true,
                    .extra = 0x3F},
                   {{"address", 0x1F}, {"command", 0x3F}, {"extra", 0x3F}, {"toggle", 1}},
                   30},
        CodingCase{"Rc5x",
                   {.protocol = Protocol::kRc5x, .address = 0x10, .command = 0x4C, .extra = 0x21},
                   {{"address", 0x10}, {"command", 0x4C}, {"extra", 0x21}, {"toggle", 0}},
                   30}),
    [](const testing::TestParamInfo<CodingCase>& param) { return param.param.name; });

// Every coding the encoders build has a row that names its frames, and the
// rows' layouts send whole symbols.
TEST(CodingTableTest, EveryProtocolHasARowAndWholeSymbols) {
  // Goes through the encoders' own list, so a protocol added there without a row fails here even
  // if it has no case above.
  for (const Protocol protocol : AllProtocols()) {
    SCOPED_TRACE(InfoOf(protocol).name);
    EXPECT_FALSE(RowsOf(protocol).empty());
    // Only the protocol is set and the other members keep their defaults; the point is that the
    // layout can be built, not what it carries.
    EXPECT_FALSE(EncodeFrame(Frame{.protocol = protocol}).empty());
  }
}

// A check that fails names nothing: G.I. Cable's check nibble and NEC's
// inverted command byte.
TEST(CodingTableTest, FramesWhoseChecksFailAreNotNamed) {
  std::vector<Nanos> gi = EncodeFrame({Protocol::kGiCable, 0x6, 0x9E});
  // The last data space before the trailer mark is the check's top bit.
  Nanos& top_bit = gi[gi.size() - 2];
  // Swaps one of the coding's two space lengths for the other, so each duration still fits and
  // only the check value is wrong. A length that fits neither would be refused for its timing and
  // would not test the check. The reference changes the frame in place.
  top_bit = top_bit == Nanos{4'410'000} ? Nanos{2'205'000} : Nanos{4'410'000};
  // Received without skew, so that distortion cannot be the reason for the refusal. Only this name
  // is ruled out: the frame may still be read as a generic one.
  EXPECT_NE(Recognise(Received(gi, 0)).protocol, "G.I. Cable");
}

}  // namespace
}  // namespace remotes
