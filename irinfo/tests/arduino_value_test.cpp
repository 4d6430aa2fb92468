/*
 * Checks the 32-bit values derived from a recognised frame: each frame is encoded at its nominal
 * lengths, recognised again and turned into its raw data, so encoder and recogniser take part in
 * the result too.
 */
#include "irinfo/arduino_value.h"

#include <gtest/gtest.h>

#include <vector>

#include "remotes/encoders.h"

namespace {

std::vector<double> Micros(const remotes::Frame& frame) {
  std::vector<double> micros;
  for (const remotes::Nanos length : remotes::EncodeFrame(frame)) {
    micros.push_back(static_cast<double>(length.count()) / 1e3);
  }
  return micros;
}

// `lsb_first` is empty for a coding that must yield no such value, as SIRC12 and RC5 here.
struct ValueCase {
  remotes::Frame frame;
  std::optional<uint32_t> lsb_first;
};

TEST(IrremoteRawData, IsTheDataBitsFirstReceivedLowestForTheCodingsThatHaveIt) {
  const std::vector<ValueCase> cases = {
      // The LG television's power key: IRremote 3 prints 0xF708FB04.
      {{remotes::Protocol::kNec, 0x04, 0x08}, 0xF708FB04},
      {{remotes::Protocol::kNecExtended, 0x1234, 0x56}, 0xA9561234},
      {{remotes::Protocol::kSamsung32, 0x07, 0x02}, 0xFD020707},
      {{remotes::Protocol::kSirc12, 1, 21}, std::nullopt},
      {{remotes::Protocol::kRc5, 3, 12}, std::nullopt},
  };
  for (const ValueCase& c : cases) {
    const remotes::Recognition recognition = remotes::Recognise(Micros(c.frame));
    EXPECT_EQ(IrremoteRawData(recognition), c.lsb_first) << recognition.protocol;
  }
}

// Reversal turns the whole word round, not each byte in place: the lowest byte 0x04 becomes the
// highest, 0x20.
TEST(IrremoteRawData, TheEarlierLibrarysValueIsTheSameBitsTheOtherWayRound) {
  EXPECT_EQ(Hex32(ReversedBits(0xF708FB04)), "0x20DF10EF");
  EXPECT_EQ(ReversedBits(0x00000001), 0x80000000u);
}

}  // namespace
