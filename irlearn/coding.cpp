#include "irlearn/coding.h"

#include <cstdio>
#include <vector>

#include "protocol/line_protocol.h"

namespace irlearn {

remotes::Recognition RecogniseCounts(std::span<const uint16_t> counts) {
  std::vector<double> micros;
  micros.reserve(counts.size());
  for (const uint16_t count : counts) {
    micros.push_back(MicrosecondsOfCount(count));
  }
  return remotes::Recognise(micros);
}

bool IsKnown(const remotes::Recognition& recognition) { return recognition.protocol != "unknown"; }

std::string FieldValueText(const remotes::Field& field) {
  if (!field.hex.empty()) return field.hex;
  if (field.hex_digits == 0) return std::to_string(field.value);
  char text[32];
  std::snprintf(text, sizeof text, "0x%0*llX", field.hex_digits,
                static_cast<unsigned long long>(field.value));
  return text;
}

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
    if (!IsToggleField(field)) text += ", " + field.name + " " + FieldValueText(field);
  }
  return text;
}

}  // namespace irlearn
