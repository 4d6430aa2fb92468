#include "irlearn/toggle_press.h"

#include <gtest/gtest.h>

#include "irlearn/coding.h"
#include "irlearn/key_sources.h"
#include "irlearn/press_comparison.h"
#include "support/received_presses.h"

namespace irlearn {
namespace {

using remotes::Frame;
using remotes::Protocol;

bool ToggleOf(const remotes::Recognition& recognition) {
  for (const remotes::Field& field : recognition.fields) {
    if (IsToggleField(field)) return field.value != 0;
  }
  return false;
}

TEST(OtherTogglePressTest, FlipsOnlyTheToggleBitOfEveryToggleCoding) {
  for (const Frame& frame :
       {Frame{Protocol::kRc5, 0x05, 0x0C, false}, Frame{Protocol::kRc5, 0x15, 0x0C, true},
        Frame{Protocol::kRc6, 0x12, 0x34, false}}) {
    // As a file gives it, and as a receiver stretches it.
    for (const int skew : {0, 4}) {
      SCOPED_TRACE(std::string(remotes::InfoOf(frame.protocol).name) + " " + std::to_string(skew));
      const Press press = testing::PressOf(frame, 0, skew);
      const std::optional<Press> other = OtherTogglePress(press);
      ASSERT_TRUE(other);
      const remotes::Recognition first = RecogniseCounts(press.frame);
      const remotes::Recognition second = RecogniseCounts(other->frame);
      EXPECT_EQ(CodingText(second), CodingText(first));
      EXPECT_NE(ToggleOf(second), ToggleOf(first));
      // The press's own durations stay where the bit changes nothing.
      if (other->frame.size() == press.frame.size()) {
        size_t changed = 0;
        for (size_t i = 0; i < press.frame.size(); ++i)
          changed += press.frame[i] != other->frame[i];
        EXPECT_GE(changed, 1u);
        EXPECT_LE(changed, kMostToggles);
      }
    }
  }
  EXPECT_FALSE(OtherTogglePress(testing::PressOf({Protocol::kNec, 4, 8})));
}

// A key read from a file learns the positions of its toggle bit, or its
// second frame where the bit changes the number of durations.
TEST(OtherTogglePressTest, KeysOfOnePressLearnTheirToggle) {
  std::vector<KeyPresses> keys = {
      {"SAME_LENGTH", {testing::PressOf({Protocol::kRc5, 0x05, 0x0C})}},
      {"OTHER_LENGTH", {testing::PressOf({Protocol::kRc5, 0x15, 0x0C})}},
      {"NO_TOGGLE", {testing::PressOf({Protocol::kNec, 4, 8})}}};
  AddOtherToggles(keys);
  const LearnedRemote remote = Learn(keys, kDefaultTolerance);
  ASSERT_EQ(remote.keys.size(), 3u);
  EXPECT_EQ(remote.keys[0].toggles.size(), 2u);
  EXPECT_FALSE(remote.keys[1].toggled_frame.empty());
  EXPECT_EQ(keys[2].presses.size(), 1u);
  for (const LearnedKey& key : remote.keys) EXPECT_EQ(key.disagreement, "") << key.name;
}

}  // namespace
}  // namespace irlearn
