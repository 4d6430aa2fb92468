#include "capture/serial/port_settings.h"

#include <initializer_list>
#include <limits>

#include "protocol/line_protocol.h"

namespace serial {

namespace {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLetter(char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

bool IsOneOf(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (EqualsIgnoringCase(text, word)) return true;
  }
  return false;
}

// Decimal digits only (no sign, no blank); empty when the value needs more
// than 32 bits.
std::optional<uint32_t> ParseDecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

bool ReadSpeed(std::string_view field, PortSettings& settings) {
  const std::optional<uint32_t> speed = ParseDecimal(field);
  // A speed of 0 would hang the line up rather than set it.
  if (!speed || *speed == 0) return false;
  settings.speed = *speed;
  return true;
}

bool ReadParity(std::string_view field, PortSettings& settings) {
  if (EqualsIgnoringCase(field, "N")) {
    settings.parity = Parity::kNone;
  } else if (EqualsIgnoringCase(field, "E")) {
    settings.parity = Parity::kEven;
  } else if (EqualsIgnoringCase(field, "O")) {
    settings.parity = Parity::kOdd;
  } else {
    return false;
  }
  return true;
}

bool ReadInRange(std::string_view field, uint32_t low, uint32_t high, int& target) {
  const std::optional<uint32_t> value = ParseDecimal(field);
  if (!value || *value < low || *value > high) return false;
  target = static_cast<int>(*value);
  return true;
}

// An option word is a name, perhaps followed by a decimal number. The port
// layer never sends and never waits for a modem line, so the handshake and
// time-out words are taken only with the value 0; the open time-out and the
// driver buffer sizes are taken with any value, as the open never waits and
// the driver keeps its own buffers.
bool ReadOptionWord(std::string_view word) {
  size_t letters = 0;
  while (letters < word.size() && IsLetter(word[letters])) ++letters;
  const std::string_view name = word.substr(0, letters);
  const std::string_view digits = word.substr(letters);
  const std::optional<uint32_t> value = ParseDecimal(digits);
  if (!digits.empty() && !value) return false;
  if (IsOneOf(name, {"CS", "DS", "CD"})) return value == 0u;
  if (IsOneOf(name, {"OP", "TB", "RB"})) return true;
  if (IsOneOf(name, {"RS", "BIN", "ME"})) return digits.empty();
  return false;
}

// Positional fields that are empty keep their default.
bool ReadField(int index, std::string_view field, PortSettings& settings) {
  if (index >= 4) return ReadOptionWord(field);
  if (field.empty()) return true;
  switch (index) {
    case 0:
      return ReadSpeed(field, settings);
    case 1:
      return ReadParity(field, settings);
    case 2:
      return ReadInRange(field, 5, 8, settings.data_bits);
    default:
      return ReadInRange(field, 1, 2, settings.stop_bits);
  }
}

std::optional<uint32_t> ReadDevicePart(std::string_view device) {
  if (device.size() < protocol::kPortNamePrefix.size() ||
      !EqualsIgnoringCase(device.substr(0, protocol::kPortNamePrefix.size()),
                          protocol::kPortNamePrefix)) {
    return std::nullopt;
  }
  const std::optional<uint32_t> number =
      ParseDecimal(device.substr(protocol::kPortNamePrefix.size()));
  if (number == 0u) return std::nullopt;
  return number;
}

}  // namespace

std::optional<PortSettings> ParsePortSpec(std::string_view port_spec) {
  const size_t colon = port_spec.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<uint32_t> number = ReadDevicePart(port_spec.substr(0, colon));
  if (!number) return std::nullopt;
  PortSettings settings;
  settings.number = *number;
  std::string_view rest = port_spec.substr(colon + 1);
  for (int index = 0;; ++index) {
    const size_t comma = rest.find(',');
    if (!ReadField(index, Trim(rest.substr(0, comma)), settings)) return std::nullopt;
    if (comma == std::string_view::npos) return settings;
    rest.remove_prefix(comma + 1);
  }
}

std::optional<PortSettings> ParsePortSpecToOpen(std::string_view port_spec, std::string& failure) {
  std::optional<PortSettings> settings = ParsePortSpec(port_spec);
  if (!settings) {
    failure = std::string(port_spec.substr(0, port_spec.find(':'))) +
              ": no such port; the port numbers start at 1";
  }
  return settings;
}

}  // namespace serial
