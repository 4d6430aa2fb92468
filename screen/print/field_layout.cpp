#include "screen/print/field_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace print {

namespace {

constexpr int kMaxFieldPrecision = 15;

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

// Infinities and NaN: their name, right-aligned in the whole part.
std::string NonFiniteFieldText(const FieldTemplate& field, double value) {
  std::string text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  PadToWhole(text, text.size(), field.whole);
  return text;
}

}  // namespace

FieldTemplate ParseTemplate(std::string_view field_template) {
  FieldTemplate field;
  bool after_point = false;
  for (const char character : field_template) {
    if (character == '#') {
      ++(after_point ? field.decimals : field.whole);
    } else if (character == '.') {
      after_point = true;
    }
  }
  return field;
}

int FieldPrecision(const FieldTemplate& field) {
  return std::min(field.whole + field.decimals, kMaxFieldPrecision);
}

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

}  // namespace print
