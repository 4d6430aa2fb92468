// The port specification reader against what must hold for any text: the
// letter case does not matter, blanks and tabs around the settings fields do
// not matter, a text that is read names a port "COM<n>" with n not 0, and
// the settings read come back unchanged from their plain written form.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "capture/serial/port_settings.h"

namespace {

std::string WithCase(const std::string& text, bool upper) {
  std::string changed = text;
  for (char& c : changed) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return changed;
}

// Blanks and tabs after the colon, around every comma after it, and at the end.
std::string WithBlanks(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return text;
  std::string padded = text.substr(0, colon + 1) + " \t";
  for (size_t at = colon + 1; at < text.size(); ++at) {
    padded += text[at] == ',' ? std::string("\t ,  ") : std::string(1, text[at]);
  }
  return padded + "\t";
}

char ParityLetter(serial::Parity parity) {
  switch (parity) {
    case serial::Parity::kEven:
      return 'E';
    case serial::Parity::kOdd:
      return 'O';
    default:
      return 'N';
  }
}

std::string PlainForm(const serial::PortSettings& settings) {
  return "COM" + std::to_string(settings.number) + ":" + std::to_string(settings.speed) + "," +
         ParityLetter(settings.parity) + "," + std::to_string(settings.data_bits) + "," +
         std::to_string(settings.stop_bits);
}

bool NamesAPort(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon <= 3) return false;
  if (WithCase(text.substr(0, 3), true) != "COM") return false;
  bool any_other_than_zero = false;
  for (size_t at = 3; at < colon; ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    any_other_than_zero = any_other_than_zero || text[at] != '0';
  }
  return any_other_than_zero;
}

// Names the line of the check that failed, then fails the input.
void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check on line %d failed\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<serial::PortSettings> settings = serial::ParsePortSpec(text);
  Check(serial::ParsePortSpec(WithCase(text, true)) == settings);
  Check(serial::ParsePortSpec(WithCase(text, false)) == settings);
  Check(serial::ParsePortSpec(WithBlanks(text)) == settings);
  if (!settings) return 0;
  Check(NamesAPort(text));
  Check(settings->number != 0);
  Check(settings->data_bits >= 5 && settings->data_bits <= 8);
  Check(settings->stop_bits == 1 || settings->stop_bits == 2);
  Check(serial::ParsePortSpec(PlainForm(*settings)) == settings);
  return 0;
}
