// The swap of a finished file against the system's failures: every outcome
// leaves the old or the new contents under the file's name.

#include "export/replacement_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kTarget = "C:/dir/IR_Dump.asm";
const fs::path kReplacement = "C:/dir/IR_Dump.asm.1.new";
const fs::path kBackup = "C:/dir/IR_Dump.asm.1.old";
constexpr const char* kOld = "old contents";
constexpr const char* kNew = "new contents";

// The ways the calls fail, as a Windows file system can.
struct Faults {
  // Another program holds the target open and lets nobody rename or delete it.
  bool target_held = false;
  // The system moves the old file to the backup name, then fails.
  bool replace_stops_halfway = false;
  bool replace_fails_at_once = false;
  bool replacement_stuck = false;  // cannot be renamed
  bool backup_stuck = false;
  bool copies_fail = false;
  // The write over the target, and then the one that restores it.
  exports::WriteOverResult write_over = exports::WriteOverResult::kWritten;
  exports::WriteOverResult restore = exports::WriteOverResult::kWritten;
};

// Files as names and contents.
class FakeFiles final : public exports::ReplacementCalls {
 public:
  explicit FakeFiles(const Faults& faults) : faults_(faults) {
    files_[kTarget] = kOld;
    files_[kReplacement] = kNew;
  }

  bool Replace(const fs::path& target, const fs::path& replacement,
               const fs::path& backup) override {
    if (faults_.target_held || faults_.replace_fails_at_once) return false;
    files_[backup] = files_.at(target);
    files_.erase(target);
    if (faults_.replace_stops_halfway) return false;
    files_[target] = files_.at(replacement);
    files_.erase(replacement);
    return true;
  }

  bool Exists(const fs::path& path) override { return files_.count(path) != 0; }

  bool Move(const fs::path& from, const fs::path& to) override {
    if ((faults_.replacement_stuck && from == kReplacement) ||
        (faults_.backup_stuck && from == kBackup) || IsHeld(from) || IsHeld(to) || !Exists(from))
      return false;
    files_[to] = files_.at(from);
    files_.erase(from);
    return true;
  }

  bool Copy(const fs::path& from, const fs::path& to) override {
    if (faults_.copies_fail || !Exists(from)) return false;
    files_[to] = files_.at(from);
    return true;
  }

  exports::WriteOverResult WriteOver(const fs::path& from, const fs::path& to) override {
    const exports::WriteOverResult result =
        write_overs_++ == 0 ? faults_.write_over : faults_.restore;
    if (result == exports::WriteOverResult::kWritten) files_[to] = files_.at(from);
    if (result == exports::WriteOverResult::kPartlyWritten) files_[to] = "broken";
    return result;
  }

  void Remove(const fs::path& path) override {
    if (!IsHeld(path)) files_.erase(path);
  }

  // The files left, the replacement aside (its owner removes it).
  std::map<fs::path, std::string> Left() const {
    std::map<fs::path, std::string> left = files_;
    left.erase(kReplacement);
    return left;
  }

 private:
  bool IsHeld(const fs::path& path) const { return faults_.target_held && path == kTarget; }

  const Faults faults_;
  std::map<fs::path, std::string> files_;
  int write_overs_ = 0;
};

struct Case {
  const char* name;
  Faults faults;
  bool put_in_place;
  std::map<fs::path, std::string> left;
};

TEST(ReplacementStepsTest, EveryFailureLeavesTheOldOrTheNewContents) {
  using enum exports::WriteOverResult;
  const Case cases[] = {
      {"replaced", {}, true, {{kTarget, kNew}}},
      {"held target written in place", {.target_held = true}, true, {{kTarget, kNew}}},
      {"replacement never started", {.replace_fails_at_once = true}, true, {{kTarget, kNew}}},
      {"halfway, new file moved after", {.replace_stops_halfway = true}, true, {{kTarget, kNew}}},
      {"halfway, old file moved back",
       {.replace_stops_halfway = true, .replacement_stuck = true},
       false,
       {{kTarget, kOld}}},
      {"halfway, nothing moves",
       {.replace_stops_halfway = true, .replacement_stuck = true, .backup_stuck = true},
       false,
       {{kBackup, kOld}}},
      {"held, old contents not saved",
       {.target_held = true, .copies_fail = true},
       false,
       {{kTarget, kOld}}},
      {"held, write refused",
       {.target_held = true, .write_over = kUntouched},
       false,
       {{kTarget, kOld}}},
      {"held, write broke off and undone",
       {.target_held = true, .write_over = kPartlyWritten},
       false,
       {{kTarget, kOld}}},
      {"held, write broke off, undo failed",
       {.target_held = true, .write_over = kPartlyWritten, .restore = kPartlyWritten},
       false,
       {{kTarget, "broken"}, {kBackup, kOld}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFiles files(c.faults);
    EXPECT_EQ(exports::PutReplacementInPlace(files, {kTarget, kReplacement, kBackup}),
              c.put_in_place);
    EXPECT_EQ(files.Left(), c.left);
  }
}

}  // namespace
