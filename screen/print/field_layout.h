#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace print {

// The general rule by which a template such as "#####.#" lays out a number;
// the print forms take a shortcut past it for whole numbers.

// A template "#...#" or "#...#.#...#": `whole` digits before the point and
// `decimals` after it. Characters other than "#" and the first "." count for nothing.
struct FieldTemplate {
  int whole = 0;
  int decimals = 0;
};

FieldTemplate ParseTemplate(std::string_view field_template);
// The significant digits the field keeps.
int FieldPrecision(const FieldTemplate& field);
// Exactly `decimals` digits after the point, cut or padded with "0"; no
// point at all when the template has no decimal part.
void FitDecimals(std::string& text, int decimals);
// Blanks in front up to `whole` places before the point, of which `text` has `before_point`.
void PadToWhole(std::string& text, size_t before_point, int whole);
// The template field by the general rule, for any value.
std::string LaidOutField(const FieldTemplate& field, double value);

}  // namespace print
