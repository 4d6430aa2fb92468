/*
 * Reads a table file back into the durations it lists and converts durations between the received
 * and the stored form. ReadTableListing walks the lines, notes marks of a corrected listing and
 * collects the .dw values from the label on. When it sets error, stored may hold just the values
 * before the bad line. ReceivedCounts undoes the correction if the listing is marked;
 * StoredByIrdump applies it to a received stream.
 */
#include "export/table_listing.h"

#include <cctype>

#include "export/storage_correction.h"
#include "formats/line_reader.h"
#include "protocol/line_protocol.h"

namespace exports {

namespace {

using formats::Failure;
using formats::Line;

constexpr std::string_view kListingLabel = "Ir_Werte:";

// "0x" and four hex digits, as the table file writes every item.
std::optional<uint16_t> ListingValue(std::string_view word) {
  if (word.size() != 6 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return std::nullopt;
  uint16_t value = 0;
  for (const char c : word.substr(2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Each digit moves the earlier ones up four bits, so 0x0113 grows as 0, 1, 17, 275; the
    // isxdigit test keeps std::stoi from throwing.
    value = static_cast<uint16_t>(value << 4 | std::stoi(std::string(1, c), nullptr, 16));
  }
  return value;
}

// Reads "= N" after the name of a constant line such as ".EQU Toleranz  =  6".
std::optional<int32_t> Constant(const Line& line) {
  if (line.words.size() != 4 || line.words[2] != "=") return std::nullopt;
  const std::string_view text = line.words[3];
  const bool negative = !text.empty() && text[0] == '-';
  const std::optional<uint64_t> value = formats::Unsigned(negative ? text.substr(1) : text);
  // The limit applies to the magnitude, so either sign fits int32_t; -2147483647 is the lowest
  // value accepted.
  if (!value || *value > 0x7FFFFFFF) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(*value) : *value);
}

}  // namespace

// A match anywhere is enough here, but ReadTableListing needs the label to start a line's first
// word, so it can still refuse such a text.
bool IsTableFile(std::string_view text) {
  return text.find(kListingLabel) != std::string_view::npos;
}

TableListing ReadTableListing(std::string_view text, std::string_view file_name) {
  TableListing listing;
  Failure failure(file_name);
  bool in_listing = false;
  formats::LineReader lines(text, false);
  while (const Line* next = lines.Next()) {
    const Line& line = *next;
    std::vector<std::string_view> words = line.words;
    if (words[0] == ".ifdef" || words[0] == ".endif") listing.corrected = true;
    if (words[0] == ".EQU" && words.size() > 1 && words[1] == "Toleranz") {
      const std::optional<int32_t> tolerance = Constant(line);
      if (!tolerance) failure.At(line.number, "the constant Toleranz has no whole number");
      listing.tolerance = tolerance.value_or(0);
      listing.corrected = true;
    }
    if (words[0].starts_with(kListingLabel)) {
      // With no duration the label runs straight into ".endif".
      in_listing = true;
      words[0].remove_prefix(kListingLabel.size());
      // The first item shares the label's line: "Ir_Werte: .dw 0x0113" leaves an empty word, which
      // must go or the .dw test below would miss that item.
      if (words[0].empty()) words.erase(words.begin());
    }
    if (!in_listing || words.empty() || words[0] != ".dw") continue;
    const std::optional<uint16_t> value = words.size() == 2 ? ListingValue(words[1]) : std::nullopt;
    if (!value) {
      failure.At(line.number, "expected '.dw 0x' and four hex digits in the listing");
      break;
    }
    listing.stored.push_back(*value);
  }
  if (!in_listing) failure.Whole("has no listing Ir_Werte");
  if (!failure.Failed() && listing.stored.empty()) failure.Whole("holds no durations");
  listing.error = failure.Error();
  return listing;
}

std::vector<uint16_t> ReceivedCounts(const TableListing& listing) {
  std::vector<uint16_t> received = listing.stored;
  if (!listing.corrected) return received;
  for (size_t i = 0; i < received.size(); ++i) received[i] = ReceivedCount(received[i], i);
  return received;
}

std::vector<uint16_t> StoredByIrdump(const std::vector<uint16_t>& received) {
  std::vector<uint16_t> stored;
  size_t position = 0;
  for (const uint16_t count : received) {
    // The reset comes before the correction, so a restart value itself is at position 0 and gets 2
    // more; a 282 right after it is stored as 278.
    if (protocol::IsRestartValue(count)) position = 0;
    stored.push_back(StoredCount(count, position++));
  }
  return stored;
}

}  // namespace exports
