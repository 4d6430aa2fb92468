#include "screen/print/print_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>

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

// A template "#...#" or "#...#.#...#": `whole` digits before the point and
// `decimals` after it. Characters other than "#" and the first "." count for nothing.
struct FieldTemplate {
  int whole = 0;
  int decimals = 0;
};

FieldTemplate ParseTemplate(std::string_view field_template) {
  const size_t point = field_template.find('.');
  const std::string_view before = field_template.substr(0, point);
  FieldTemplate field;
  field.whole = static_cast<int>(std::count(before.begin(), before.end(), '#'));
  if (point != std::string_view::npos) {
    const std::string_view after = field_template.substr(point + 1);
    field.decimals = static_cast<int>(std::count(after.begin(), after.end(), '#'));
  }
  return field;
}

constexpr int kMaxFieldPrecision = 15;

int FieldPrecision(const FieldTemplate& field) {
  return std::min(field.whole + field.decimals, kMaxFieldPrecision);
}

// floor(log10 x) for a finite x > 0; the logarithm may land a hair beside
// an exact power of ten, so the result is checked against the powers.
int DecimalExponent(long double x) {
  int exponent = static_cast<int>(std::floor(std::log10(x)));
  if (std::pow(10.0L, exponent) > x) {
    --exponent;
  } else if (std::pow(10.0L, exponent + 1) <= x) {
    ++exponent;
  }
  return exponent;
}

// x rounded to nearest at `decimals` places, without trailing fraction zeros
// and without a point left at the end.
std::string TrimmedFixedText(long double x, int decimals) {
  const int size = std::snprintf(nullptr, 0, "%.*Lf", decimals, x);
  std::string text(static_cast<size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*Lf", decimals, x);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return text;
}

// Exactly `decimals` digits after the point, cut or padded with "0"; no
// point at all when the template has no decimal part.
void FitDecimals(std::string& text, int decimals) {
  size_t point = text.find('.');
  if (decimals == 0) {
    if (point != std::string::npos) {
      text.erase(point);
    }
    return;
  }
  if (point == std::string::npos) {
    point = text.size();
    text += '.';
  }
  text.resize(point + 1 + static_cast<size_t>(decimals), '0');
}

void PadToWhole(std::string& text, size_t before_point, int whole) {
  if (before_point < static_cast<size_t>(whole)) {
    text.insert(0, static_cast<size_t>(whole) - before_point, ' ');
  }
}

// Infinities and NaN: their name, right-aligned in the whole part.
std::string NonFiniteFieldText(const FieldTemplate& field, double value) {
  std::string text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  PadToWhole(text, text.size(), field.whole);
  return text;
}

// The template field by the general rule, for any value.
std::string LaidOutField(const FieldTemplate& field, double value) {
  if (!std::isfinite(value)) {
    return NonFiniteFieldText(field, value);
  }
  long double x = value + 0.0L;  // a negative zero is laid out as 0
  std::string suffix;
  if (x > 0) {
    const int exponent = DecimalExponent(x);
    if (std::abs(exponent) > field.whole) {
      const int scale = exponent - field.whole + 1;
      x *= std::pow(10.0L, -scale);
      suffix = std::string(scale < 0 ? "%e-" : "%e+") + std::to_string(std::abs(scale));
    }
  }
  std::string text = TrimmedFixedText(x, FieldPrecision(field));
  // The sign counts as a place of the whole part.
  PadToWhole(text, std::min(text.find('.'), text.size()), field.whole);
  FitDecimals(text, field.decimals);
  return text + suffix;
}

// Whole numbers whose field needs at most this many digits are laid out
// from their decimal digits: every step of the general form is then exact.
constexpr int kExactFieldDigits = 8;
constexpr double kWholeNumberLimit = 2147483648.0;

// The general form's text for a whole number of magnitude below 2^31 in a
// template of 1 to 8 places, without floating point; nothing for any other
// value or template. A scaled value keeps its own digits after the point as
// long as there are at most p of them, so rounding at p decimals changes none.
std::optional<std::string> WholeNumberFieldText(const FieldTemplate& field, double value) {
  if (!(std::abs(value) < kWholeNumberLimit) || value != std::trunc(value)) return std::nullopt;
  if (field.whole < 1 || field.whole + field.decimals > kExactFieldDigits) return std::nullopt;
  const auto number = static_cast<int64_t>(value);
  char buffer[kIntegerRoom];
  const std::string_view digits = Digits(buffer, "", number < 0 ? -number : number);
  const int exponent = static_cast<int>(digits.size()) - 1;
  if (number > 0 && exponent > field.whole) {
    const int scale = exponent - field.whole + 1;
    if (scale > FieldPrecision(field)) return std::nullopt;
    std::string text(digits.substr(0, digits.size() - static_cast<size_t>(scale)));
    const std::string_view fraction = digits.substr(text.size());
    const size_t kept = fraction.find_last_not_of('0');
    if (kept != std::string_view::npos) {
      text += '.';
      text += fraction.substr(0, kept + 1);
    }
    FitDecimals(text, field.decimals);
    return text + "%e+" + std::to_string(scale);
  }
  std::string text = number < 0 ? "-" : "";
  text += digits;
  PadToWhole(text, text.size(), field.whole);
  FitDecimals(text, field.decimals);
  return text;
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
  std::string text(std::begin(digits), end.ptr);
  for (char& digit : text) {
    if (digit >= 'a') digit = static_cast<char>(digit - 'a' + 'A');
  }
  return text;
}

std::string FieldText(std::string_view field_template, double value) {
  const FieldTemplate field = ParseTemplate(field_template);
  if (std::optional<std::string> text = WholeNumberFieldText(field, value)) return *std::move(text);
  return LaidOutField(field, value);
}

std::string GeneralFieldText(std::string_view field_template, double value) {
  return LaidOutField(ParseTemplate(field_template), value);
}
