/*
 * Runs RunDialogue with a scripted person, a queue of presses and a save that only notes how many
 * keys it was given. Answers and presses are each taken from the front, so their order in a test
 * must be the order in which the dialogue asks for them. An empty press queue gives the error
 * "port gone", and an empty answer queue ends the input. The tests then look at the keys returned,
 * the lines shown and the sizes of the saves.
 */
#include "irlearn/dialogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "support/received_presses.h"

namespace irlearn {
namespace {

using remotes::Frame;
using remotes::Protocol;

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

// The person: answers the questions in turn, then ends the input.
class ScriptedConversation : public Conversation {
 public:
  explicit ScriptedConversation(std::deque<std::string> answers) : answers_(std::move(answers)) {}
  // Statements and prompts share one list, so a test can match both in the order they appeared.
  void Say(std::string_view line) override { lines.emplace_back(line); }
  std::optional<std::string> Ask(std::string_view prompt) override {
    // Recorded before the answers are checked, so the prompt that meets the end of the input is in
    // the list too.
    lines.emplace_back(prompt);
    if (answers_.empty()) return std::nullopt;
    std::string answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  std::vector<std::string> lines;

 private:
  std::deque<std::string> answers_;
};

// The last member holds the keys known from an earlier run: none here.
DialogueSettings Named(std::vector<std::string> names) {
  return DialogueSettings{std::move(names), kDefaultTolerance, {}};
}

// The address is the same for all keys, so two of these frames differ by their command alone.
Frame Nec(uint32_t command) { return {Protocol::kNec, 0x04, command}; }

// What the dialogue needs from outside, in one place. Set `presses` and `save_result` before Run:
// the source empties the first, and each save returns the second.
struct Session {
  std::deque<Received> presses;
  std::vector<size_t> saved;  // the number of keys of each save
  SaveResult save_result;

  std::vector<KeyPresses> Run(const DialogueSettings& settings,
                              ScriptedConversation& conversation) {
    const PressSource source = [this] {
      if (presses.empty()) return Received{{}, "port gone"};
      Received next = presses.front();
      presses.pop_front();
      return next;
    };
    const RemoteSaver save = [this](const std::vector<KeyPresses>& keys) {
      saved.push_back(keys.size());
      return save_result;
    };
    return RunDialogue(settings, conversation, source, save);
  }

  // Twice by default, since a key is learned from two presses that agree. Presses that should
  // disagree are queued one by one instead.
  void Press(const Frame& frame, int times = 2) {
    for (int i = 0; i < times; ++i) presses.push_back({testing::Transmission(frame), {}});
  }
};

TEST(DialogueTest, NamedKeysAreLearnedInTurnAndSavedAfterEach) {
  Session session;
  session.Press(Nec(1));
  session.Press(Nec(2));
  // One answer serves two keys: it moves on from POWER to VOL_UP, and the question after VOL_UP
  // meets the end of the input, which finishes as well.
  ScriptedConversation conversation({""});
  const std::vector<KeyPresses> keys = session.Run(Named({"POWER", "VOL_UP"}), conversation);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].name, "VOL_UP");
  EXPECT_EQ(keys[1].presses.size(), 2u);
  // Each save gets all keys learned so far, not just the new one: 1, then 2.
  EXPECT_THAT(session.saved, ElementsAre(1, 2));
  EXPECT_THAT(conversation.lines,
              IsSupersetOf({"press POWER", "press POWER again", "1 of 2 keys",
                            "Enter: next key VOL_UP, -: learn POWER again: ", "press VOL_UP",
                            "2 of 2 keys", "Enter: finish, -: learn VOL_UP again: "}));
  // 67 durations are the leader's mark and space, 32 bits of two durations each, and the closing
  // mark: 2 + 64 + 1.
  EXPECT_THAT(conversation.lines,
              Contains("POWER: NEC, address 0x04, command 0x01, 67 durations, no repeat seen, no "
                       "position changed between the presses"));
}

TEST(DialogueTest, DashLearnsTheLastKeyAgain) {
  Session session;
  session.Press(Nec(1));
  session.Press(Nec(9));
  session.Press(Nec(2));
  // The dash follows POWER's first two presses (command 1), so the next two (command 9) are
  // POWER's again; the empty answer then leads to MUTE with command 2.
  ScriptedConversation conversation({"-", ""});
  const std::vector<KeyPresses> keys = session.Run(Named({"POWER", "MUTE"}), conversation);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, "POWER");
  // Command 9's frame shows that the second learning replaced the first rather than adding a key.
  EXPECT_EQ(keys[0].presses[0].frame, SplitPress(testing::Transmission(Nec(9))).frame);
  EXPECT_EQ(keys[1].name, "MUTE");
}

TEST(DialogueTest, DisagreeingPressesAreNotKeptAndCanBeTriedAgainOrSkipped) {
  Session session;
  // Commands 1 and 2 disagree, and the first empty answer tries POWER again with two equal
  // presses. The second one goes on to MUTE, whose commands 3 and 4 disagree, and "s" skips it.
  session.presses = {{testing::Transmission(Nec(1)), {}}, {testing::Transmission(Nec(2)), {}}};
  session.Press(Nec(1));
  session.presses.push_back({testing::Transmission(Nec(3)), {}});
  session.presses.push_back({testing::Transmission(Nec(4)), {}});
  ScriptedConversation conversation({"", "", "s"});
  const std::vector<KeyPresses> keys = session.Run(Named({"POWER", "MUTE"}), conversation);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].name, "POWER");
  EXPECT_THAT(conversation.lines,
              IsSupersetOf({"POWER is not learned: the presses differ in the command (0x01 and "
                            "0x02)",
                            "Enter: learn POWER again, s: skip it: ",
                            "Enter: learn MUTE again, s: skip it: "}));
  // Presses that disagree never reach the save, so POWER's is the only one.
  EXPECT_THAT(session.saved, ElementsAre(1));
}

TEST(DialogueTest, AskedNamesAreCheckedAndAnEmptyOneFinishes) {
  Session session;
  session.Press(Nec(1));
  // POWER is learned, "power" is refused because case does not tell symbols apart, "vol up"
  // because of its space, and the empty name finishes. Presses are queued for one key only, as a
  // refused name asks for none.
  ScriptedConversation conversation({"POWER", "power", "vol up", ""});
  const std::vector<KeyPresses> keys = session.Run(Named({}), conversation);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_THAT(conversation.lines,
              IsSupersetOf({"Name of the next key (Enter: finish): ", "1 key",
                            "Name of the next key (Enter: finish, -: learn POWER again): ",
                            "\"power\" would be the same symbol as POWER.",
                            "A key's name is made of letters, digits and _ - + . only: \"vol "
                            "up\" is not one."}));
}

TEST(DialogueTest, RemoteThatDoesNotFitKeepsNoKey) {
  Session session;
  session.Press(Nec(1));
  // The two presses agree, but the save turns the remote down, so the key is taken out again and
  // the person is asked as after a disagreement.
  session.save_result.unfit = "the remote needs 17 tokens";
  ScriptedConversation conversation({"s"});
  EXPECT_TRUE(session.Run(Named({"POWER"}), conversation).empty());
  EXPECT_THAT(conversation.lines, Contains("POWER is not learned: the remote needs 17 tokens"));
}

// Going on from the files of an earlier run: its keys are kept, and the
// named keys among them are not asked for again.
TEST(DialogueTest, KnownKeysAreKeptAndNotLearnedAgain) {
  Session session;
  session.Press(Nec(2));
  ScriptedConversation conversation({""});
  const KeyPresses power{"POWER", {testing::PressOf(Nec(1))}};
  const std::vector<KeyPresses> keys =
      session.Run({{"POWER", "MUTE"}, kDefaultTolerance, {power}}, conversation);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1].name, "MUTE");
  // The one save counts the known POWER along with the new MUTE.
  EXPECT_THAT(session.saved, ElementsAre(2));
  EXPECT_THAT(conversation.lines,
              IsSupersetOf({"POWER is learned already", "press MUTE", "2 of 2 keys"}));
}

TEST(DialogueTest, LostPortEndsWithTheKeysLearned) {
  Session session;
  session.Press(Nec(1));
  // The answer goes on to MUTE, for which no press is left: the source's error becomes the last
  // line, and POWER is still returned.
  ScriptedConversation conversation({""});
  const std::vector<KeyPresses> keys = session.Run(Named({"POWER", "MUTE"}), conversation);
  EXPECT_EQ(keys.size(), 1u);
  EXPECT_EQ(conversation.lines.back(), "port gone");
}

TEST(DialogueTest, ClashWithAnEarlierKeyIsSaid) {
  Session session;
  // The same frame under two names: each key's own presses agree, so the clash shows only when the
  // keys are compared with each other.
  session.Press(Nec(1));
  session.Press(Nec(1));
  ScriptedConversation conversation({""});
  session.Run(Named({"UP", "ALSO_UP"}), conversation);
  EXPECT_THAT(conversation.lines,
              Contains(HasSubstr("UP and ALSO_UP cannot be told apart: the remote sends the same "
                                 "code for both")));
}

}  // namespace
}  // namespace irlearn
