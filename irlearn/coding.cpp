/*
 * Names the coding of a received frame and puts it into words. The counts become microseconds for
 * the recognisers, and what they return is read by the other functions through two fixed names,
 * the protocol "unknown" and the field "toggle".
 */
#include "irlearn/coding.h"

#include <vector>

#include "protocol/line_protocol.h"
#include "remotes/recognition_text.h"

namespace irlearn {

remotes::Recognition RecogniseCounts(std::span<const uint16_t> counts) {
  std::vector<double> micros;
  micros.reserve(counts.size());
  for (const uint16_t count : counts) {
    micros.push_back(protocol::MicrosecondsOfCount(count));
  }
  return remotes::Recognise(micros);
}

bool IsKnown(const remotes::Recognition& recognition) { return recognition.protocol != "unknown"; }

bool IsToggleField(const remotes::Field& field) { return field.name == "toggle"; }

bool HasToggle(const remotes::Recognition& recognition) {
  for (const remotes::Field& field : recognition.fields) {
    if (IsToggleField(field)) return true;
  }
  return false;
}

std::string CodingText(const remotes::Recognition& recognition) {
  if (!IsKnown(recognition)) return "unknown coding";
  std::string text = recognition.protocol;
  for (const remotes::Field& field : recognition.fields) {
    // Each field brings its own leading comma, so one left out leaves no stray separator.
    if (!IsToggleField(field)) text += ", " + field.name + " " + remotes::FieldValueText(field);
  }
  return text;
}

}  // namespace irlearn
