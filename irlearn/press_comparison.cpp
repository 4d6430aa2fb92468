/*
 * Decides whether two readings can be the same key's, in three stages: what the recognisers read,
 * then the number of durations, then the tokens position by position. ComparePresses returns as
 * soon as one stage settles the matter, so a later stage may rely on what the earlier ones found,
 * such as equal frame lengths. An empty disagreement means that the presses agree.
 */
#include "irlearn/press_comparison.h"

#include "irlearn/coding.h"
#include "remotes/recognition_text.h"

namespace irlearn {

namespace {

// The first field other than the toggle bit whose value the two differ in;
// null when there is none.
const remotes::Field* DifferingField(const remotes::Recognition& first,
                                     const remotes::Recognition& second) {
  for (const remotes::Field& field : first.fields) {
    if (IsToggleField(field)) continue;
    for (const remotes::Field& other : second.fields) {
      // A field that the second press lacks is passed over: only a field found in both can differ.
      if (other.name == field.name && (other.value != field.value || other.hex != field.hex)) {
        return &field;
      }
    }
  }
  return nullptr;
}

// Falls back to the first field, so the fields must not be empty. The call below asks only for a
// name that DifferingField has just found in the second press.
const remotes::Field& FieldNamed(const remotes::Recognition& recognition, const std::string& name) {
  for (const remotes::Field& field : recognition.fields) {
    if (field.name == name) return field;
  }
  return recognition.fields.front();
}

// Why the recognisers tell the two presses apart; empty when they do not.
std::string CodingDisagreement(const remotes::Recognition& first,
                               const remotes::Recognition& second) {
  if (first.protocol != second.protocol) {
    return "the first press reads as " + CodingText(first) + ", the second as " +
           CodingText(second);
  }
  if (const remotes::Field* field = DifferingField(first, second)) {
    return "the presses differ in the " + field->name + " (" + remotes::FieldValueText(*field) +
           " and " + remotes::FieldValueText(FieldNamed(second, field->name)) + ")";
  }
  return {};
}

// Both frames must have the same length, since the first one's size bounds the reads of both;
// ComparePresses returns earlier when they differ.
std::vector<size_t> ChangedPositions(const std::vector<uint8_t>& first,
                                     const std::vector<uint8_t>& second) {
  std::vector<size_t> changed;
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i] != second[i]) changed.push_back(i);
  }
  return changed;
}

}  // namespace

PressComparison ComparePresses(const ReadPress& first, const ReadPress& second) {
  PressComparison comparison;
  comparison.disagreement = CodingDisagreement(first.recognition, second.recognition);
  if (!comparison.disagreement.empty()) return comparison;
  if (first.frame.size() != second.frame.size()) {
    // A toggle bit may explain another length; `changed` then stays empty, since positions of
    // unequal frames do not correspond.
    comparison.other_length = HasToggle(first.recognition);
    if (comparison.other_length) return comparison;
    comparison.disagreement = "the presses differ in length (" +
                              std::to_string(first.frame.size()) + " and " +
                              std::to_string(second.frame.size()) + " durations)";
    return comparison;
  }
  comparison.changed = ChangedPositions(first.frame, second.frame);
  if (comparison.changed.empty()) return comparison;
  const remotes::Recognition& coding = first.recognition;
  // A known coding without a toggle bit allows 0 changes, so even one changed token is a
  // disagreement. With a toggle bit 4 pass, in an unknown coding 2.
  const size_t most =
      IsKnown(coding) ? (HasToggle(coding) ? kMostToggles : 0) : kMostUnknownToggles;
  const bool toggles = comparison.changed.size() <= most;
  if (toggles) return comparison;
  // `changed` stays filled here, so its positions are toggles only while the disagreement is
  // empty.
  comparison.disagreement =
      (IsKnown(coding) ? "the presses read the same, but their durations fall into other tokens at "
                       : "the presses differ at ") +
      std::to_string(comparison.changed.size()) + " positions, the first at " +
      std::to_string(comparison.changed.front()) +
      (IsKnown(coding) ? " (a larger --tolerance gathers them into one)" : "");
  return comparison;
}

}  // namespace irlearn
