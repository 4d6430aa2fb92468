/*
 * Writes a recognition as one line of text; a field with ready-made hex text shows that in place
 * of its number.
 */
#include "remotes/recognition_text.h"

namespace remotes {

std::string HexText(uint64_t value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;  // the digits from the lowest on
  // Runs at least once, so zero still gets a digit.
  do {
    hex += kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0 || static_cast<int>(hex.size()) < digits);
  // The text is built backwards: 4 with two digits becomes "40x0", which reversed reads "0x04".
  hex += "x0";
  return {hex.rbegin(), hex.rend()};
}

std::string FieldValueText(const Field& field) {
  if (!field.hex.empty()) return field.hex;
  if (field.hex_digits == 0) return std::to_string(field.value);
  return HexText(field.value, field.hex_digits);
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
