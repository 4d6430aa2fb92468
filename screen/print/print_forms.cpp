#include "screen/print/print_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Writes one run and moves the device's print column past it.
void WriteRunTracked(PrintDevice& device, std::string_view run) {
  if (run.empty()) {
    return;
  }
  device.WriteRun(run);
  const size_t last_break = run.find_last_of("\r\n");
  int64_t column = last_break == std::string_view::npos
                       ? int64_t{device.PrintColumn()} + static_cast<int64_t>(run.size())
                       : static_cast<int64_t>(run.size() - last_break - 1);
  const int32_t width = device.LineWidth();
  if (width > 0) {
    column = (column % width + width) % width;
  }
  device.SetPrintColumn(static_cast<int32_t>(column));
}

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

}  // namespace

void WriteText(PrintDevice& device, std::string_view text, Separator separator) {
  WriteRunTracked(device, text);
  WriteSeparator(device, separator);
}

void WriteInt32(PrintDevice& device, int32_t value, Separator separator) {
  WriteText(device, (value >= 0 ? " " : "") + std::to_string(value), separator);
}

void WriteUInt16(PrintDevice& device, uint16_t value, Separator separator) {
  WriteText(device, std::to_string(value), separator);
}

void WriteUInt8(PrintDevice& device, uint8_t value, Separator separator) {
  WriteText(device, std::to_string(value), separator);
}

void WriteReal(PrintDevice& device, double value, Separator separator) {
  char digits[32];
  // Adding 0 turns a negative zero into 0.
  std::snprintf(digits, sizeof digits, "%.15g", value + 0.0);
  const std::string_view text = digits;
  WriteText(device, (text.starts_with('-') ? "" : " ") + std::string(text), separator);
}

void WriteLineBreak(PrintDevice& device) { WriteRunTracked(device, kLineBreak); }

void WriteField(PrintDevice& device, std::string_view field_template, double value) {
  WriteRunTracked(device, FieldText(field_template, value));
}

std::string DecimalText(int32_t value) { return std::to_string(value); }

std::string HexText(int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  return digits;
}

std::string FieldText(std::string_view field_template, double value) {
  const FieldTemplate field = ParseTemplate(field_template);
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
