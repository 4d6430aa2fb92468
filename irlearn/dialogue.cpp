/*
 * Leads a person through learning a remote, key by key. Run gets a name from the list or the
 * prompt, and LearnKey takes two presses, learns the new key together with all the earlier ones
 * and saves the result before it accepts the key. The accepted presses in keys_, the known ones
 * first, are what the steps share; next_in_list_ and asked_after_ have to follow when a key is
 * taken back.
 */
#include "irlearn/dialogue.h"

#include <algorithm>
#include <cctype>

#include "irlearn/key_report.h"
#include "keys/learned_remote.h"

namespace irlearn {

namespace {

// Both the person's answer and what NextName returns in place of a name. NameProblem refuses it as
// a key's name, so the two cannot be confused.
constexpr std::string_view kRedo = "-";

enum class Outcome { kKept, kDropped, kEnded };

class Dialogue {
 public:
  Dialogue(const DialogueSettings& settings, Conversation& conversation, const PressSource& press,
           const RemoteSaver& save)
      : settings_(settings),
        conversation_(conversation),
        press_(press),
        save_(save),
        keys_(settings.known) {
    // Keys learned before are not asked for again.
    for (const std::string& name : settings.names) {
      if (NameProblem(name, settings.known).empty()) {
        names_.push_back(name);
      } else {
        conversation_.Say(name + " is learned already");
      }
    }
  }

  std::vector<KeyPresses> Run() {
    while (std::optional<std::string> name = NextName()) {
      if (*name == kRedo) {
        if (!TakeBackLastKey(name)) continue;
      }
      const Outcome outcome = LearnKey(*name);
      if (outcome == Outcome::kEnded) break;
      if (FromList()) ++next_in_list_;
    }
    return keys_;
  }

 private:
  // Looks at the names asked for, not at names_: when every one of them is known already, names_
  // is empty and the dialogue ends instead of prompting for names.
  bool FromList() const { return !settings_.names.empty(); }
  bool ListDone() const { return next_in_list_ >= names_.size(); }
  // Known keys stand first and are not taken back, so a larger size means that the last key was
  // learned in this dialogue.
  bool LearnedHere() const { return keys_.size() > settings_.known.size(); }

  // The next key's name, kRedo, or empty when the dialogue is over.
  std::optional<std::string> NextName() {
    if (FromList()) {
      // The question comes before the test for the end of the list, so that the last key can be
      // learned again too.
      if (LearnedHere() && !AskAfterKey()) return std::string(kRedo);
      if (ListDone()) return std::nullopt;
      return names_[next_in_list_];
    }
    for (;;) {
      std::string prompt = "Name of the next key (Enter: finish";
      if (LearnedHere()) prompt += ", -: learn " + keys_.back().name + " again";
      const std::optional<std::string> answer = conversation_.Ask(prompt + "): ");
      if (!answer || answer->empty()) return std::nullopt;
      if (*answer == kRedo) return answer;
      const std::string problem = NameProblem(*answer, keys_);
      if (problem.empty()) return answer;
      conversation_.Say(problem);
    }
  }

  // In a list of names, after each key: true to go on, false to learn the
  // last key again. The end of the input goes on.
  bool AskAfterKey() {
    // A skipped key leaves the number of keys as it was, so the question already answered for the
    // key before it is not put twice.
    if (asked_after_ == keys_.size()) return true;
    asked_after_ = keys_.size();
    const std::string next = ListDone() ? "finish" : "next key " + names_[next_in_list_];
    const std::optional<std::string> answer =
        conversation_.Ask("Enter: " + next + ", -: learn " + keys_.back().name + " again: ");
    return !answer || *answer != kRedo;
  }

  bool TakeBackLastKey(std::optional<std::string>& name) {
    if (!LearnedHere()) {
      conversation_.Say("There is no key to learn again.");
      return false;
    }
    name = keys_.back().name;
    keys_.pop_back();
    // Without this the relearned key would bring no question: with 2 keys asked_after_ is 2,
    // taking one back leaves 1, and learning it again makes 2 once more.
    asked_after_ = 0;
    // Run steps forward again after LearnKey, which brings the list back to the same place.
    if (FromList()) --next_in_list_;
    return true;
  }

  Outcome LearnKey(const std::string& name) {
    for (;;) {
      KeyPresses key{name, {}};
      for (const char* again : {"", " again"}) {
        conversation_.Say("press " + name + again);
        std::optional<Press> press = TakePress(name);
        if (!press) return Outcome::kEnded;
        key.presses.push_back(*press);
      }
      // The new key is tried in a copy, so that keys_ still holds the last accepted state when the
      // key is refused.
      std::vector<KeyPresses> trial = keys_;
      trial.push_back(key);
      const LearnedRemote remote = LearnTellingApart(trial, settings_.tolerance);
      const LearnedKey& learned = remote.keys.back();
      conversation_.Say(KeyReport(learned));
      // A key whose presses disagree is not saved at all. Otherwise the files are written before
      // the key is accepted, and only an unfit remote refuses it.
      const std::string why = !learned.disagreement.empty() ? learned.disagreement : Save(trial);
      if (why.empty()) {
        keys_ = std::move(trial);
        SayTolerance(remote);
        SayProgress(remote, name);
        return Outcome::kKept;
      }
      conversation_.Say(name + " is not learned: " + why);
      const std::optional<std::string> answer =
          conversation_.Ask("Enter: learn " + name + " again, s: skip it: ");
      if (!answer) return Outcome::kEnded;
      if (*answer == "s") return Outcome::kDropped;
    }
  }

  // One press that held a frame; empty when the port is gone.
  std::optional<Press> TakePress(const std::string& name) {
    for (;;) {
      const Received received = press_();
      if (!received.failure.empty()) {
        conversation_.Say(received.failure);
        return std::nullopt;
      }
      Press press = SplitPress(received.counts);
      // A press without a frame is asked for again, so LearnKey has a frame in both of its
      // presses.
      if (!press.frame.empty()) return press;
      conversation_.Say("Nothing came but a pause; press " + name);
    }
  }

  // Why the remote was not saved; empty when it was. A file that could not
  // be written does not undo the key: the next save tries again.
  std::string Save(const std::vector<KeyPresses>& keys) {
    const SaveResult result = save_(keys);
    if (!result.failure.empty()) conversation_.Say(result.failure);
    return result.unfit;
  }

  // A tolerance that irlearn chose for the keys so far.
  void SayTolerance(const LearnedRemote& remote) {
    // Says nothing when the tolerance was given. As tolerance_ starts at the default, a first key
    // learned with that default is passed over too.
    if (settings_.tolerance || remote.tolerance == tolerance_) return;
    tolerance_ = remote.tolerance;
    conversation_.Say("tolerance " + std::to_string(tolerance_) +
                      " counts now, so that the tokens tell the keys apart");
  }

  void SayProgress(const LearnedRemote& remote, const std::string& name) {
    for (const std::string& clash : ClashesOf(remote, name)) conversation_.Say(clash);
    const size_t learned = keys_.size();
    if (FromList()) {
      // With 3 known keys and 5 names, one of them known, names_ holds 4, and the first new key
      // gives "4 of 7 keys".
      const size_t all = settings_.known.size() + names_.size();
      conversation_.Say(std::to_string(learned) + " of " + std::to_string(all) + " keys");
    } else {
      conversation_.Say(std::to_string(learned) + (learned == 1 ? " key" : " keys"));
    }
  }

  // Only references are kept, so what they refer to must outlive this object; in RunDialogue it is
  // a temporary that is gone once Run has returned.
  const DialogueSettings& settings_;
  Conversation& conversation_;
  const PressSource& press_;
  const RemoteSaver& save_;
  std::vector<KeyPresses> keys_;
  std::vector<std::string> names_;  // the names of the list still to learn
  size_t next_in_list_ = 0;
  size_t asked_after_ = 0;                 // the number of keys when the last question came
  int32_t tolerance_ = kDefaultTolerance;  // the one the keys were last learned with
};

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' ||
         c == '.';
}

}  // namespace

std::vector<KeyPresses> RunDialogue(const DialogueSettings& settings, Conversation& conversation,
                                    const PressSource& press, const RemoteSaver& save) {
  return Dialogue(settings, conversation, press, save).Run();
}

std::string NameProblem(std::string_view name, const std::vector<KeyPresses>& keys) {
  // The empty name needs its own test because all_of is true when there are no characters, and "-"
  // needs one because its character is allowed.
  if (name.empty() || name == kRedo || !std::ranges::all_of(name, IsNameCharacter)) {
    return "A key's name is made of letters, digits and _ - + . only: \"" + std::string(name) +
           "\" is not one.";
  }
  for (const KeyPresses& key : keys) {
    if (keys::KeySymbol(key.name) == keys::KeySymbol(name)) {
      return "\"" + std::string(name) + "\" would be the same symbol as " + key.name + ".";
    }
  }
  return {};
}

}  // namespace irlearn
