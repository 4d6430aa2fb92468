#include "remotes/recognition_text.h"

#include <cstdio>

namespace remotes {

std::string FieldValueText(const Field& field) {
  if (!field.hex.empty()) return field.hex;
  if (field.hex_digits == 0) return std::to_string(field.value);
  char text[32];
  std::snprintf(text, sizeof text, "0x%0*llX", field.hex_digits,
                static_cast<unsigned long long>(field.value));
  return text;
}

std::string RecognitionText(const Recognition& recognition) {
  if (recognition.protocol == "unknown") return "unknown: " + recognition.reason;
  std::string text = recognition.protocol;
  for (const Field& field : recognition.fields) {
    text += (&field == &recognition.fields.front() ? ": " : ", ") + field.name + " " +
            FieldValueText(field);
  }
  return text;
}

}  // namespace remotes
