#include "export/table_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "export/file_device.h"
#include "screen/print/print_forms.h"

namespace exports {

using namespace print;

namespace {

// The table line reads up to TokenTable[TokenCount + 1].
static_assert(std::numeric_limits<uint8_t>::max() + 1 < analysis::kTokenTableSize);

// A low entry reaches this bound and the entries from there on are high.
constexpr int32_t kHighBound = 256;

struct TableSizes {
  int32_t low_size;
  int32_t high_size;
};

// Length plus tolerance as a signed 32-bit sum; a huge tolerance wraps
// around instead of overflowing.
int32_t LowEntry(uint16_t token, int32_t tolerance) {
  return static_cast<int32_t>(static_cast<uint32_t>(token) + static_cast<uint32_t>(tolerance));
}

// The high byte plus one, formed in floating point: 1 to 256.
void WriteHighEntry(PrintDevice& file, uint16_t token) {
  WriteReal(file, std::floor(token / 256.0) + 1.0, Separator::None);
}

TableSizes WriteTokenTableLine(PrintDevice& file, const analysis::ProgramTables& tables) {
  const int32_t token_count = tables.TokenCount;
  WriteText(file, "IR_Tab:\t.db ", Separator::None);
  int32_t low_size = 0;
  // The extra entry at TokenCount is looked at as well.
  for (; low_size <= token_count; ++low_size) {
    const int32_t entry = LowEntry(tables.TokenTable[low_size], tables.Tolerance);
    if (entry >= kHighBound) {
      break;
    }
    WriteInt32(file, entry, Separator::None);
    WriteText(file, ",", Separator::None);
  }
  int32_t high_size = low_size;
  for (; high_size <= token_count - 2; ++high_size) {
    WriteHighEntry(file, tables.TokenTable[high_size]);
    WriteText(file, ",", Separator::None);
  }
  WriteHighEntry(file, tables.TokenTable[high_size]);
  // A filler byte keeps the table at an even number of bytes.
  WriteText(file, high_size % 2 == 0 ? ",0" : "", Separator::LineBreak);
  return {low_size, high_size};
}

void WriteConstant(PrintDevice& file, std::string_view name_and_equals, int32_t value) {
  WriteText(file, ".EQU\t", Separator::None);
  WriteText(file, name_and_equals, Separator::None);
  WriteInt32(file, value, Separator::LineBreak);
}

// "\t.dw   0x", a 16-bit value as four upper-case hexadecimal digits, CR LF.
constexpr std::string_view kListingLine = "\t.dw   0x0000\r\n";
constexpr size_t kListingDigits = kListingLine.find("0000");

// Returns the number of items written. The lines, all of one length, are
// copied from one line and their digits filled in, and written as one run:
// the same bytes and print column as a run for each part of a line, without
// the cost of ten thousand lines of three runs each.
int32_t WriteListing(PrintDevice& file, const analysis::ProgramTables& tables) {
  WriteText(file, "Ir_Werte:", Separator::None);
  const int32_t count = std::clamp(tables.PulseCount, 0, analysis::kPulseTableSize);
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string lines(static_cast<size_t>(count) * kListingLine.size(), '\0');
  char* line = lines.data();
  for (int32_t n = 0; n < count; ++n, line += kListingLine.size()) {
    const uint16_t value = tables.PulseTable[n];
    std::memcpy(line, kListingLine.data(), kListingLine.size());
    char* const digits = line + kListingDigits;
    digits[0] = kHexDigits[value >> 12];
    digits[1] = kHexDigits[(value >> 8) & 0xF];
    digits[2] = kHexDigits[(value >> 4) & 0xF];
    digits[3] = kHexDigits[value & 0xF];
  }
  WriteText(file, lines, Separator::None);
  return count;
}

void WriteContents(PrintDevice& file, const analysis::ProgramTables& tables, TableFileForm form) {
  const TableSizes sizes = WriteTokenTableLine(file, tables);
  if (form == TableFileForm::Guarded) {
    WriteConstant(file, "Toleranz  = ", tables.Tolerance);
  }
  WriteConstant(file, "IR_Low_size  = ", sizes.low_size);
  WriteConstant(file, "IR_High_size = ", sizes.high_size);
  WriteText(file, " ", Separator::LineBreak);
  if (form == TableFileForm::Guarded) {
    WriteText(file, ".ifdef debug", Separator::LineBreak);
  }
  const int32_t items = WriteListing(file, tables);
  if (form == TableFileForm::Guarded) {
    // An assembler finds no ".endif" that follows the label on its line.
    if (items == 0) {
      WriteLineBreak(file);
    }
    WriteText(file, ".endif", Separator::LineBreak);
  }
}

}  // namespace

TableFileOutcome WriteTableFile(const analysis::ProgramTables& tables, TableFileForm form,
                                const std::string& path) {
  FileDevice file(path);
  if (!file.IsOpen()) {
    return {TableFileResult::OpenFailed, "ERROR: opening file " + path, file.failure()};
  }
  WriteContents(file, tables, form);
  if (!file.Close()) {
    return {TableFileResult::WriteFailed, "ERROR: writing file " + path, file.failure()};
  }
  return {};
}

}  // namespace exports
