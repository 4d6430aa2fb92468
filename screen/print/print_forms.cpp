#include "screen/print/print_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "screen/print/field_layout.h"

namespace print {

namespace {

// Writes one run and moves the device's print column past it.
void WriteRunTracked(PrintDevice& device, std::string_view run) {
  if (run.empty()) {
    return;
  }
  device.WriteTrackedRun(run);
}

// The decimal digits of `value`, with `prefix` in front, in `buffer`.
template <typename Integer>
std::string_view Digits(std::span<char> buffer, std::string_view prefix, Integer value) {
  std::copy(prefix.begin(), prefix.end(), buffer.begin());
  const std::to_chars_result end =
      std::to_chars(buffer.data() + prefix.size(), buffer.data() + buffer.size(), value);
  return {buffer.data(), end.ptr};
}

// Room for "-2147483648" or a blank and ten digits.
constexpr size_t kIntegerRoom = 12;

void WriteNextZone(PrintDevice& device) {
  const int32_t column = device.PrintColumn();
  const int64_t zone_start = int64_t{kPrintZoneWidth} * (column / kPrintZoneWidth + 1);
  const int32_t width = device.LineWidth();
  // The last zone must leave room for an item, so a line with a width ends early.
  if (width > 0 && zone_start + 1 > width - kPrintZoneWidth) {
    WriteRunTracked(device, kLineBreak);
    return;
  }
  WriteRunTracked(device, std::string(static_cast<size_t>(zone_start - column), ' '));
}

void WriteSeparator(PrintDevice& device, Separator separator) {
  switch (separator) {
    case Separator::None:
      return;
    case Separator::LineBreak:
      WriteRunTracked(device, kLineBreak);
      return;
    case Separator::NextZone:
      WriteNextZone(device);
      return;
  }
}

// Whole numbers whose field needs at most this many digits are laid out
// from their decimal digits: every step of the general form is then exact.
constexpr int kExactFieldDigits = 8;
constexpr double kWholeNumberLimit = 2147483648.0;

// The general form's text for a whole number of magnitude below 2^31 in a
// template of 1 to 8 places, appended to `text` without floating point;
// false, and nothing appended, for any other value or template. A scaled
// value keeps its own digits after the point as long as there are at most p
// of them, so rounding at p decimals changes none.
bool AppendWholeNumberField(std::string& text, const FieldTemplate& field, double value) {
  if (!(std::abs(value) < kWholeNumberLimit) || value != std::trunc(value)) return false;
  if (field.whole < 1 || field.whole + field.decimals > kExactFieldDigits) return false;
  const auto number = static_cast<int64_t>(value);
  char buffer[kIntegerRoom];
  const std::string_view digits = Digits(buffer, "", number < 0 ? -number : number);
  const int exponent = static_cast<int>(digits.size()) - 1;
  if (number > 0 && exponent > field.whole) {
    const int scale = exponent - field.whole + 1;
    if (scale > FieldPrecision(field)) return false;
    std::string scaled(digits.substr(0, digits.size() - static_cast<size_t>(scale)));
    const std::string_view fraction = digits.substr(scaled.size());
    const size_t kept = fraction.find_last_not_of('0');
    if (kept != std::string_view::npos) {
      scaled += '.';
      scaled += fraction.substr(0, kept + 1);
    }
    FitDecimals(scaled, field.decimals);
    text += scaled + "%e+" + std::to_string(scale);
    return true;
  }
  // Blanks up to the whole places, the sign, the digits, and as many zeros
  // after the point as the template has decimals.
  const size_t before_point = (number < 0 ? 1 : 0) + digits.size();
  const auto whole = static_cast<size_t>(field.whole);
  if (before_point < whole) text.append(whole - before_point, ' ');
  if (number < 0) text += '-';
  text += digits;
  if (field.decimals > 0) {
    text += '.';
    text.append(static_cast<size_t>(field.decimals), '0');
  }
  return true;
}

}  // namespace

void WriteText(PrintDevice& device, std::string_view text, Separator separator) {
  WriteRunTracked(device, text);
  WriteSeparator(device, separator);
}

void WriteInt32(PrintDevice& device, int32_t value, Separator separator) {
  char buffer[kIntegerRoom];
  WriteText(device, Digits(buffer, value >= 0 ? " " : "", value), separator);
}

void WriteUInt16(PrintDevice& device, uint16_t value, Separator separator) {
  char buffer[kIntegerRoom];
  WriteText(device, Digits(buffer, "", value), separator);
}

void WriteUInt8(PrintDevice& device, uint8_t value, Separator separator) {
  char buffer[kIntegerRoom];
  WriteText(device, Digits(buffer, "", value), separator);
}

void WriteReal(PrintDevice& device, double value, Separator separator) {
  // The blank in front is left out when the digits begin with "-".
  char text[32] = " ";
  // Adding 0 turns a negative zero into 0.
  std::snprintf(text + 1, sizeof text - 1, "%.15g", value + 0.0);
  const std::string_view shown = text[1] == '-' ? text + 1 : text;
  WriteText(device, shown, separator);
}

void WriteLineBreak(PrintDevice& device) { WriteRunTracked(device, kLineBreak); }

void WriteField(PrintDevice& device, std::string_view field_template, double value) {
  WriteRunTracked(device, FieldText(field_template, value));
}

std::string DecimalText(int32_t value) {
  char buffer[kIntegerRoom];
  return std::string(Digits(buffer, "", value));
}

std::string HexText(int32_t value) {
  char digits[8];
  const std::to_chars_result end =
      std::to_chars(std::begin(digits), std::end(digits), static_cast<uint32_t>(value), 16);
  for (char* digit = digits; digit != end.ptr; ++digit) {
    if (*digit >= 'a') *digit = static_cast<char>(*digit - 'a' + 'A');
  }
  return std::string(digits, end.ptr);
}

std::string FieldText(std::string_view field_template, double value) {
  std::string text;
  AppendFieldText(text, field_template, value);
  return text;
}

void AppendFieldText(std::string& text, std::string_view field_template, double value) {
  const FieldTemplate field = ParseTemplate(field_template);
  if (!AppendWholeNumberField(text, field, value)) text += LaidOutField(field, value);
}

}  // namespace print
