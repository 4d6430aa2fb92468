#include "irinfo/report.h"

#include <gtest/gtest.h>

#include "remotes/encoders.h"
#include "support/frame_counts.h"

namespace {

Capture CaptureOf(std::vector<uint16_t> received) {
  Capture capture;
  capture.source = "counts";
  capture.AddSignal("", received, received);
  return capture;
}

std::vector<uint16_t> Joined(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(ReportTest, SplitsAtRestartValuesAndGapsAndRecognisesEach) {
  const std::vector<uint16_t> nec =
      CountsAsReceived(remotes::EncodeFrame({remotes::Protocol::kNec, 0x04, 0x08}));
  const std::vector<uint16_t> repeat = CountsAsReceived(remotes::EncodeNecRepeat());
  const std::vector<uint16_t> rc5 =
      CountsAsReceived(remotes::EncodeFrame({remotes::Protocol::kRc5, 3, 12, true}));
  // NEC, 40 ms of pause, its repeat frame; then after a restart value RC5.
  const Report report =
      Analyse(CaptureOf(Joined({{0xFFF0}, nec, {1250}, repeat, {0xFF05}, rc5})), "cap");
  ASSERT_EQ(report.transmissions.size(), 3u);
  EXPECT_EQ(report.transmissions[0].recognition.protocol, "NEC");
  EXPECT_EQ(report.transmissions[0].restart, 0xFFF0);
  EXPECT_EQ(report.transmissions[0].first, 1u);
  ASSERT_TRUE(report.transmissions[0].gap_after);
  EXPECT_EQ(*report.transmissions[0].gap_after, 1250);
  EXPECT_EQ(report.transmissions[1].recognition.protocol, "NEC repeat");
  EXPECT_FALSE(report.transmissions[1].restart);
  EXPECT_EQ(report.transmissions[2].recognition.protocol, "RC5");
  EXPECT_EQ(report.transmissions[2].restart, 0xFF05);
  // One count of skew, and the counts' own rounding: NEC's 562.5 us marks
  // come out as 18 + 1 counts, 604.8 us.
  ASSERT_TRUE(report.transmissions[0].mark_skew && report.transmissions[0].space_skew);
  EXPECT_GT(*report.transmissions[0].mark_skew, 20);
  EXPECT_LT(*report.transmissions[0].space_skew, -20);
  EXPECT_DOUBLE_EQ(protocol::IdleMicros(0xFF05), 5 * 8192.0);
}

// Frames whose own spaces are long are not cut apart at them: Dish's 6 ms
// leader space, Sharp's 43 ms between its halves, RECS80's bit spaces of 5
// and 7.4 ms; between the frames lie pauses of 50 ms.
TEST(ReportTest, FramesWithLongSpacesStayWhole) {
  const auto counts = [](remotes::Frame frame) {
    return CountsAsReceived(remotes::EncodeFrame(frame));
  };
  const std::vector<uint16_t> pause{1562};
  const Report report = Analyse(
      CaptureOf(Joined({{0xFFF0},
                        counts({.protocol = remotes::Protocol::kDish, .address = 3, .command = 9}),
                        pause,
                        counts({remotes::Protocol::kSharp, 0x13, 0xA7}),
                        pause,
                        counts({remotes::Protocol::kRecs80, 5, 0x21}),
                        pause,
                        counts({remotes::Protocol::kNec, 0x04, 0x08})})),
      "cap");
  std::vector<std::string> named;
  for (const TransmissionInfo& t : report.transmissions) named.push_back(t.recognition.protocol);
  EXPECT_EQ(named, (std::vector<std::string>{"Dish Network", "Sharp", "RECS80", "NEC"}));
  ASSERT_TRUE(report.transmissions[0].gap_after);
  EXPECT_EQ(*report.transmissions[0].gap_after, 1562);
}

// A run of thousands of frames without a restart value, 3 ms apart (too
// short for a gap that parts unclaimed durations): each frame is found whole
// wherever it lies in the run, the longest coding's (Kaseikyo) too.
TEST(ReportTest, EveryFrameOfALongRunIsFoundWhole) {
  const std::vector<remotes::Frame> cycle{
      {remotes::Protocol::kKaseikyo, 0xB0, 0x3D}, {remotes::Protocol::kNec, 0x04, 0x08},
      {remotes::Protocol::kKaseikyo, 0xB1, 0x3E}, {remotes::Protocol::kRc6, 0, 12},
      {remotes::Protocol::kKaseikyo, 0xB2, 0x3F}, {remotes::Protocol::kNec42, 0x1ABC, 0x5D}};
  std::vector<uint16_t> received{0xFFF0};
  std::vector<std::string> sent;
  while (received.size() < 60000) {
    for (const remotes::Frame& frame : cycle) {
      if (received.size() > 1) received.push_back(94);
      const std::vector<uint16_t> counts = CountsAsReceived(remotes::EncodeFrame(frame));
      received.insert(received.end(), counts.begin(), counts.end());
      sent.emplace_back(remotes::InfoOf(frame.protocol).name);
    }
  }
  std::vector<std::string> named;
  for (const TransmissionInfo& t : Analyse(CaptureOf(received), "cap").transmissions)
    named.push_back(t.recognition.protocol);
  EXPECT_EQ(named, sent);
}

// What no coding claims is still cut at its spaces of 6 ms or more.
TEST(ReportTest, UnclaimedDurationsAreCutAtLongSpaces) {
  const Report report = Analyse(CaptureOf({0xFFF0, 40, 300, 40, 20, 40}), "cap");
  ASSERT_EQ(report.transmissions.size(), 2u);
  EXPECT_EQ(report.transmissions[0].counts, (std::vector<uint16_t>{40}));
  EXPECT_EQ(report.transmissions[1].counts, (std::vector<uint16_t>{40, 20, 40}));
}

TEST(ReportTest, EachTokenOfIrdumpsTableGetsTheRolesOfItsDurations) {
  Capture capture = CaptureOf(Joined(
      {{0xFFF0}, CountsAsReceived(remotes::EncodeFrame({remotes::Protocol::kNec, 0x04, 0x08}))}));
  const Report report = Analyse(capture, "cap");
  std::vector<std::pair<uint16_t, std::vector<std::string>>> tokens;
  for (const TokenInfo& t : report.signals.at(0).tokens) tokens.emplace_back(t.count, t.roles);
  // Bit marks of 19 and zero spaces of 17 counts fall into one token.
  EXPECT_EQ(tokens, (std::vector<std::pair<uint16_t, std::vector<std::string>>>{
                        {18, {"bit mark", "zero space"}},
                        {52, {"one space"}},
                        {140, {"leader space"}},
                        {282, {"leader mark"}},
                        {0xFFF0, {"restart value"}}}));
  EXPECT_TRUE(report.signals[0].tokens.back().extra);
}

TEST(ReportTest, DurationsBeyondIrdumpsTableAreCounted) {
  std::vector<uint16_t> received{0xFFF0};
  received.resize(10005, 20);
  EXPECT_EQ(Analyse(CaptureOf(received), "cap").signals.at(0).beyond_table, 4u);
}

}  // namespace
