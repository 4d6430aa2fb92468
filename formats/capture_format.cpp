/*
 * Keeps the formats, their names and whether they can be written in one table, which the lookups
 * scan in either direction. The lists for help and error texts are made from it on first use and
 * then kept. A new format needs a row here, the larger array size in ListOf too, and a place in
 * the order that WritableFormatNames gives.
 */
#include "formats/capture_format.h"

#include <array>

namespace formats {
namespace {

struct FormatName {
  std::string_view name;
  CaptureFormat format;
  bool writable;
};

constexpr std::array<FormatName, 8> kFormatNames{{
    {"auto", CaptureFormat::kAuto, false},
    {"counts", CaptureFormat::kCounts, false},
    {"pulse", CaptureFormat::kPulse, true},
    {"signed", CaptureFormat::kSigned, true},
    {"flipper", CaptureFormat::kFlipper, true},
    {"pronto", CaptureFormat::kPronto, true},
    {"c-array", CaptureFormat::kCArray, true},
    {"lirc", CaptureFormat::kLirc, false},
}};

// "a, b or c" of the names that `wanted` picks, in the order given.
template <typename Wanted>
std::string ListOf(const std::array<std::string_view, 8>& order, Wanted wanted) {
  std::string names;
  // Holds back the newest picked name until another follows, so that the final one can get " or ":
  // for a, b and c, `names` grows to "a, b" and the return adds " or c". A single name comes back
  // bare.
  std::string_view last;
  for (const std::string_view name : order) {
    // Each name in `order` must be in kFormatNames, as the lookup's result is used without a
    // check.
    if (!wanted(*CaptureFormatNamed(name))) continue;
    if (!last.empty()) names += (names.empty() ? "" : ", ") + std::string(last);
    last = name;
  }
  return names.empty() ? std::string(last) : names + " or " + std::string(last);
}

}  // namespace

std::optional<CaptureFormat> CaptureFormatNamed(std::string_view name) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

std::string_view NameOf(CaptureFormat format) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.format == format) return entry.name;
  }
  return {};
}

bool IsWritable(CaptureFormat format) {
  for (const FormatName& entry : kFormatNames) {
    if (entry.format == format) return entry.writable;
  }
  return false;
}

const std::string& CaptureFormatNames() {
  static const std::string names = [] {
    std::array<std::string_view, 8> order{};
    for (size_t i = 0; i < order.size(); ++i) order[i] = kFormatNames[i].name;
    return ListOf(order, [](CaptureFormat) { return true; });
  }();
  return names;
}

// ListOf takes all eight names, so the three that cannot be written stand at the end and
// IsWritable drops them, which leaves "signed, pulse, flipper, pronto or c-array".
const std::string& WritableFormatNames() {
  // Written formats are listed with the one for scripts first.
  static const std::string names = ListOf(
      {"signed", "pulse", "flipper", "pronto", "c-array", "auto", "counts", "lirc"}, IsWritable);
  return names;
}

}  // namespace formats
