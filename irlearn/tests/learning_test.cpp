#include "irlearn/learning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/received_presses.h"

namespace irlearn {
namespace {

using remotes::Frame;
using remotes::Protocol;

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::PressOf;

KeyPresses TwoPresses(std::string name, const Frame& first, const Frame& second, int repeats = 0) {
  // The second press a count off in its skew, as two presses of a real key are.
  return KeyPresses{std::move(name), {PressOf(first, repeats, 1), PressOf(second, repeats, 2)}};
}

TEST(LearnTest, NecRemoteLearnsEachKeyWithItsRepeatFrame) {
  std::vector<KeyPresses> keys;
  for (uint32_t command = 0; command < 44; ++command) {
    const Frame frame{Protocol::kNec, 0x04, command};
    keys.push_back(TwoPresses("KEY" + std::to_string(command), frame, frame, 2));
  }
  const LearnedRemote remote = Learn(keys, kDefaultTolerance);
  // Leader mark and space, bit mark, one space, repeat space.
  EXPECT_EQ(remote.tokens.size(), 5u);
  ASSERT_EQ(remote.keys.size(), 44u);
  EXPECT_THAT(remote.clashes, IsEmpty());
  for (const LearnedKey& key : remote.keys) {
    EXPECT_EQ(key.frame.size(), 67u);
    EXPECT_EQ(key.repeat.size(), 3u);
    EXPECT_TRUE(key.repeat_seen);
    EXPECT_THAT(key.toggles, IsEmpty());
    EXPECT_EQ(key.disagreement, "");
  }
  EXPECT_EQ(remote.keys[3].recognition.protocol, "NEC");
  // The period of the test's presses, a quarter more.
  EXPECT_EQ(remote.repeat_gap, 3375 * 5 / 4);
}

// A NEC key only tapped sends its repeat frame when held as the others do;
// a key of an unknown coding takes no NEC repeat frame.
TEST(LearnTest, TappedKeyTakesTheRepeatFrameOfItsCoding) {
  const Frame held{Protocol::kNec, 0x04, 1};
  const Frame tapped{Protocol::kNec, 0x04, 2};
  const Frame other{Protocol::kSamsung32, 0x04, 2};
  const LearnedRemote remote =
      Learn({{TwoPresses("HELD", held, held, 2), TwoPresses("TAPPED", tapped, tapped),
              TwoPresses("OTHER", other, other)}},
            kDefaultTolerance);
  ASSERT_EQ(remote.keys.size(), 3u);
  EXPECT_FALSE(remote.keys[1].repeat_seen);
  EXPECT_TRUE(remote.keys[1].repeat_shared);
  EXPECT_EQ(remote.keys[1].repeat, remote.keys[0].repeat);
  EXPECT_THAT(remote.keys[2].repeat, IsEmpty());
}

TEST(LearnTest, FrameSentAgainIsNoRepeatFrameOfItsOwn) {
  const Frame frame{Protocol::kSirc12, 1, 21};
  const LearnedRemote remote = Learn({{TwoPresses("POWER", frame, frame, 2)}}, kDefaultTolerance);
  ASSERT_EQ(remote.keys.size(), 1u);
  EXPECT_TRUE(remote.keys[0].repeat_seen);
  EXPECT_THAT(remote.keys[0].repeat, IsEmpty());
}

TEST(LearnTest, NoRepeatSeenLeavesTheIdleThresholdAsGap) {
  const Frame frame{Protocol::kNec, 0, 1};
  const LearnedRemote remote = Learn({{TwoPresses("A", frame, frame)}}, kDefaultTolerance);
  EXPECT_FALSE(remote.keys[0].repeat_seen);
  EXPECT_EQ(remote.repeat_gap, 4096);
}

// RC5's toggle bit alternates from press to press; what it changes is
// ignored, also where it changes the number of durations.
TEST(LearnTest, ToggleBitPositionsAreIgnored) {
  const Frame off{Protocol::kRc5, 0x05, 0x0C, false};
  const Frame on{Protocol::kRc5, 0x05, 0x0C, true};
  const Frame long_off{Protocol::kRc5, 0x15, 0x0C, false};
  const Frame long_on{Protocol::kRc5, 0x15, 0x0C, true};
  const LearnedRemote remote =
      Learn({{TwoPresses("SAME_LENGTH", off, on), TwoPresses("OTHER_LENGTH", long_off, long_on)}},
            kDefaultTolerance);
  ASSERT_EQ(remote.keys.size(), 2u);
  EXPECT_EQ(remote.keys[0].disagreement, "");
  EXPECT_EQ(remote.keys[0].toggles.size(), 2u);
  EXPECT_THAT(remote.keys[0].toggled_frame, IsEmpty());
  EXPECT_EQ(remote.keys[1].disagreement, "");
  EXPECT_NE(remote.keys[1].toggled_frame.size(), remote.keys[1].frame.size());
  EXPECT_THAT(remote.clashes, IsEmpty());
}

TEST(LearnTest, PressesThatDisagreeSayWhy) {
  struct Case {
    const char* name;
    Frame first;
    Frame second;
    const char* why;
  };
  for (const Case& c : {
           Case{"OtherCommand",
                {Protocol::kNec, 4, 1},
                {Protocol::kNec, 4, 2},
                "the presses differ in the command (0x01 and 0x02)"},
           Case{"OtherCoding",
                {Protocol::kNec, 4, 1},
                {Protocol::kSamsung32, 4, 1},
                "the first press reads as NEC, address 0x04, command 0x01, the second as "
                "Samsung32, address 0x04, command 0x01"},
       }) {
    SCOPED_TRACE(c.name);
    const LearnedRemote remote = Learn({{TwoPresses("KEY", c.first, c.second)}}, kDefaultTolerance);
    EXPECT_EQ(remote.keys[0].disagreement, c.why);
  }
}

// A frame that no recogniser knows: a leader, then marks and spaces of
// three lengths in no coding's order.
std::vector<uint16_t> UnknownFrame(std::vector<int> changed) {
  std::vector<uint16_t> frame = {0xFF00, 200, 100};
  for (int i = 0; i < 20; ++i) frame.push_back(i % 3 == 0 ? 20 : 60);
  for (const int position : changed) frame[position + 1] = 100;
  frame.push_back(20);
  return frame;
}

TEST(LearnTest, UnknownCodingMayToggleAtTwoPositionsOnly) {
  const auto learn = [](std::vector<int> changed) {
    KeyPresses key{"X", {SplitPress(UnknownFrame({})), SplitPress(UnknownFrame(changed))}};
    return Learn({{key}}, kDefaultTolerance).keys.at(0);
  };
  EXPECT_EQ(learn({5, 6}).disagreement, "");
  EXPECT_EQ(learn({5, 6}).toggles, (std::vector<size_t>{5, 6}));
  EXPECT_EQ(learn({5, 6, 9}).disagreement, "the presses differ at 3 positions, the first at 5");
}

// Pioneer's keys: first a frame that every key sends, then the key's own.
TEST(LearnTest, KeysBeginningWithOneFrameAreLearnedByTheFrameAfterIt) {
  const auto press = [](uint32_t command) {
    std::vector<uint16_t> counts = {0xFFF0};
    for (const Frame& frame :
         {Frame{Protocol::kNec, 0xA3, 0x99}, Frame{Protocol::kNec, 0xAF, command}}) {
      const std::vector<uint16_t> sent = testing::CountsOf(remotes::EncodeFrame(frame));
      counts.insert(counts.end(), sent.begin(), sent.end());
      counts.push_back(840);
    }
    counts.pop_back();
    return SplitPress(counts);
  };
  const LearnedRemote remote = Learn(
      {{KeyPresses{"A", {press(0xA0), press(0xA0)}}, KeyPresses{"B", {press(0xA1), press(0xA1)}}}},
      kDefaultTolerance);
  EXPECT_THAT(remote.clashes, IsEmpty());
  ASSERT_EQ(remote.keys.size(), 2u);
  for (const LearnedKey& key : remote.keys) {
    EXPECT_TRUE(key.after_preamble);
    EXPECT_EQ(key.disagreement, "");
  }
  EXPECT_EQ(remote.keys[1].recognition.fields.at(1).value, 0xA1u);
}

// Nokia's four spaces lie 169 us apart: the default tolerance gathers them,
// a smaller one that irlearn chooses tells the keys apart.
TEST(LearnTest, ToleranceIsChosenSmallerWhereTheDefaultCannotTellTheKeysApart) {
  std::vector<KeyPresses> keys;
  for (uint32_t command = 1; command <= 8; ++command) {
    const Frame frame{.protocol = Protocol::kNokia32, .address = 0x21, .command = command};
    keys.push_back(TwoPresses("K" + std::to_string(command), frame, frame));
  }
  EXPECT_FALSE(Learn(keys, kDefaultTolerance).clashes.empty());
  const LearnedRemote chosen = LearnTellingApart(keys, std::nullopt);
  EXPECT_LT(chosen.tolerance, kDefaultTolerance);
  EXPECT_THAT(chosen.clashes, IsEmpty());
  EXPECT_EQ(LearnTellingApart(keys, kDefaultTolerance).tolerance, kDefaultTolerance);
}

TEST(LearnTest, KeysThatCannotBeToldApartAreNamed) {
  const Frame frame{Protocol::kNec, 4, 1};
  const Frame other{Protocol::kNec, 4, 2};
  const LearnedRemote same_code =
      Learn({{TwoPresses("UP", frame, frame), TwoPresses("DOWN", other, other),
              TwoPresses("ALSO_UP", frame, frame)}},
            kDefaultTolerance);
  ASSERT_EQ(same_code.clashes.size(), 1u);
  EXPECT_EQ(same_code.clashes[0].text,
            "UP and ALSO_UP cannot be told apart: the remote sends the same code for both "
            "(NEC, address 0x04, command 0x01)");
  // One key's frame with the toggle bit set is the other's without it.
  const Frame off{Protocol::kRc5, 0x15, 0x0C, false};
  const Frame on{Protocol::kRc5, 0x15, 0x0C, true};
  const LearnedRemote toggled =
      Learn({{TwoPresses("A", off, on), TwoPresses("B", on, on)}}, kDefaultTolerance);
  ASSERT_EQ(toggled.clashes.size(), 1u);
  EXPECT_EQ(toggled.clashes[0].first, "A");
  // A tolerance so large that the one and zero spaces share a token.
  const LearnedRemote merged =
      Learn({{TwoPresses("UP", frame, frame), TwoPresses("DOWN", other, other)}}, 30);
  ASSERT_EQ(merged.clashes.size(), 1u);
  EXPECT_THAT(merged.clashes[0].text,
              HasSubstr("UP and DOWN cannot be told apart: their durations"));
}

}  // namespace
}  // namespace irlearn
