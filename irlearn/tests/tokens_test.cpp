#include "irlearn/tokens.h"

#include <gtest/gtest.h>

#include <set>

#include "irlearn/learning.h"
#include "support/received_presses.h"

namespace irlearn {
namespace {

using remotes::EncodeFrame;
using remotes::Frame;
using remotes::InfoOf;
using remotes::Nanos;
using remotes::Protocol;

TEST(ClusterTokensTest, GivesIrdumpsTokensWithTheRangeOfEach) {
  // irdump's worked example without its restart value: here the longest
  // duration joins a token too.
  const std::vector<uint16_t> durations = {282, 139, 17, 18, 17, 52, 18, 16, 53, 17};
  const std::vector<Token> expected = {
      {17, 16, 18}, {52, 52, 53}, {139, 139, 139}, {282, 282, 282}};
  EXPECT_EQ(ClusterTokens(durations, 6), expected);
}

TEST(ClusterTokensTest, WindowReachesTwiceTheToleranceAboveItsShortest) {
  EXPECT_EQ(ClusterTokens(std::vector<uint16_t>{100, 111}, 6).size(), 1u);
  EXPECT_EQ(ClusterTokens(std::vector<uint16_t>{100, 112}, 6).size(), 2u);
  EXPECT_TRUE(ClusterTokens({}, 6).empty());
}

TEST(TokenIndexOfTest, InsideARangeOrNearestToOne) {
  const std::vector<Token> tokens = {{17, 16, 18}, {52, 50, 54}, {140, 139, 141}};
  struct Case {
    uint16_t duration;
    uint8_t index;
  };
  for (const Case c : {Case{16, 0}, Case{18, 0}, Case{2, 0}, Case{33, 0}, Case{35, 1}, Case{54, 1},
                       Case{96, 1}, Case{97, 2}, Case{60000, 2}}) {
    EXPECT_EQ(TokenIndexOf(tokens, c.duration), c.index) << c.duration;
  }
}

// The nominal length of every duration of a frame.
std::vector<int64_t> NominalLengths(const Frame& frame) {
  std::vector<int64_t> lengths;
  for (const Nanos duration : EncodeFrame(frame)) lengths.push_back(duration.count());
  return lengths;
}

// With the default tolerance, the learned tokens of each common coding keep
// its nominal lengths apart, and every nominal length stays one token: from
// a file's exact timing, from irsim's board (a count of skew) and from a
// receiver that stretches marks and shortens spaces by 4 counts (128 us).
TEST(ClusterTokensTest, DefaultToleranceKeepsEachCodingsLengthsApart) {
  const std::vector<Frame> frames = {
      {Protocol::kNec, 0x04, 0x08},       {Protocol::kSamsung32, 0x07, 0x02},
      {Protocol::kSirc12, 1, 21},         {Protocol::kSirc20, 0x1A5, 0x55},
      {Protocol::kRc5, 0x05, 0x35, true}, {Protocol::kRc6, 0x12, 0x34, true},
      {Protocol::kKaseikyo, 0x123, 0x45}, {Protocol::kJvc, 0x03, 0x17}};
  for (const Frame& frame : frames) {
    for (const int skew : {0, 1, 4}) {
      SCOPED_TRACE(std::string(InfoOf(frame.protocol).name));
      SCOPED_TRACE(skew);
      const LearnedRemote remote =
          Learn({{KeyPresses{"KEY", {testing::PressOf(frame, 0, skew)}}}}, kDefaultTolerance);
      const std::vector<int64_t> nominal = NominalLengths(frame);
      const std::vector<uint8_t>& tokens = remote.keys.at(0).frame;
      ASSERT_EQ(tokens.size(), nominal.size());
      EXPECT_EQ(remote.tokens.size(), std::set<int64_t>(nominal.begin(), nominal.end()).size());
      for (size_t i = 0; i < tokens.size(); ++i) {
        for (size_t j = 0; j < tokens.size(); ++j) {
          EXPECT_EQ(tokens[i] == tokens[j], nominal[i] == nominal[j]) << i << " " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace irlearn
