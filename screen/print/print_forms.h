#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/print/print_device.h"

namespace print {

// What follows a printed item.
enum class Separator { None = 0, LineBreak = 1, NextZone = 2 };

inline constexpr std::string_view kLineBreak = "\r\n";
inline constexpr int32_t kPrintZoneWidth = 14;

// Each item operation writes its item, then the separator. After every run
// of bytes the device's print column follows it (modulo the line width when
// the device has one).
void WriteText(PrintDevice& device, std::string_view text, Separator separator);
// A blank or "-", then the digits.
void WriteInt32(PrintDevice& device, int32_t value, Separator separator);
// The digits only.
void WriteUInt16(PrintDevice& device, uint16_t value, Separator separator);
void WriteUInt8(PrintDevice& device, uint8_t value, Separator separator);
// Up to 15 significant digits, shortest form, a blank in front unless "-".
void WriteReal(PrintDevice& device, double value, Separator separator);
void WriteLineBreak(PrintDevice& device);
// The value laid out by a template such as "#####.#" or "###".
void WriteField(PrintDevice& device, std::string_view field_template, double value);

std::string DecimalText(int32_t value);
// Upper-case hexadecimal of the 32 bits, no leading zeros.
std::string HexText(int32_t value);
// The text WriteField writes, for callers that need it as a string. Whole
// numbers take a shortcut through their decimal digits.
std::string FieldText(std::string_view field_template, double value);
// FieldText's text appended to `text`, for a caller that gathers many.
void AppendFieldText(std::string& text, std::string_view field_template, double value);

}  // namespace print
