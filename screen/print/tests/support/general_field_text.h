#pragma once

#include <string>
#include <string_view>

#include "screen/print/field_layout.h"

namespace print {

// FieldText by the general rule alone, without the shortcut for whole
// numbers: the reference that the shortcut is held to.
inline std::string GeneralFieldText(std::string_view field_template, double value) {
  return LaidOutField(ParseTemplate(field_template), value);
}

}  // namespace print
