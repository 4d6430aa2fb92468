#include "export/replacement_steps.h"

namespace exports {

namespace {

// The system moved the old file to the backup name and then could not put
// the new one in its place: the new one gets there now, or else the old one
// goes back.
bool FinishHalfDoneReplacement(ReplacementCalls& calls, const ReplacementNames& names) {
  if (calls.Move(names.replacement, names.target)) {
    calls.Remove(names.backup);
    return true;
  }
  calls.Move(names.backup, names.target);
  return false;
}

// The old file has to keep its name: its contents are saved first, so that
// a write that breaks off can be undone.
bool WriteInPlace(ReplacementCalls& calls, const ReplacementNames& names) {
  if (!calls.Copy(names.target, names.backup)) {
    calls.Remove(names.backup);
    return false;
  }
  const WriteOverResult result = calls.WriteOver(names.replacement, names.target);
  if (result == WriteOverResult::kPartlyWritten &&
      calls.WriteOver(names.backup, names.target) != WriteOverResult::kWritten) {
    // The saved copy is now the only whole old contents.
    return false;
  }
  calls.Remove(names.backup);
  if (result != WriteOverResult::kWritten) return false;
  calls.Remove(names.replacement);
  return true;
}

}  // namespace

bool PutReplacementInPlace(ReplacementCalls& calls, const ReplacementNames& names) {
  if (calls.Replace(names.target, names.replacement, names.backup)) {
    calls.Remove(names.backup);
    return true;
  }
  if (!calls.Exists(names.target)) return FinishHalfDoneReplacement(calls, names);
  return WriteInPlace(calls, names);
}

}  // namespace exports
