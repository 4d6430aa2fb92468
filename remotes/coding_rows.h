#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "remotes/encoders.h"

namespace remotes {

// The values of a frame's fields by name ("address", "command", ...), and
// which of their bits are known.
class FieldValues {
 public:
  uint64_t Get(std::string_view name) const;  // 0 for a field never set
  bool Has(std::string_view name) const;
  void Set(std::string_view name, uint64_t value);
  // Sets the bits under `mask`; false when bits known before differ.
  bool Merge(std::string_view name, uint64_t bits, uint64_t mask);

 private:
  struct Entry {
    std::string_view name;
    uint64_t value = 0;
    uint64_t known = 0;
  };
  Entry* Find(std::string_view name);
  const Entry* Find(std::string_view name) const;
  std::vector<Entry> entries_;
};

// A stretch of the line of fixed length: a mark (units > 0) or a space
// (units < 0), in the row's units, with what it is in the frame.
struct Level {
  double units;
  std::string_view role;
};

// The ways one group of bits is sent: symbol v for the value v of the group,
// each a sequence of marks (> 0) and spaces (< 0) in units. Two symbols send
// one bit each, four send two bits, most significant first.
using Symbols = std::vector<std::vector<double>>;

// Bits of the frame: `width` bits of a field from bit `shift` on (inverted
// when `inverted`), a constant, or a check computed from the other fields.
// On reception a field's first bits set it, its later bits and every
// constant and check must agree with what was read.
struct Bits {
  std::string_view field = {};
  int width = 0;
  int shift = 0;
  bool inverted = false;
  uint64_t constant = 0;
  uint64_t (*check)(const FieldValues&) = nullptr;
  bool reversed = false;             // the other bit order than the row's
  const Symbols* symbols = nullptr;  // other symbols than the row's (RC6's toggle bit)
};

struct Item {
  std::optional<Level> level = std::nullopt;  // a stretch of fixed length, or else
  Bits bits = {};                             // bits
};

// How far a measured duration may be from its nominal length.
enum class Tolerance {
  kPulse,    // marks up to 20 % shorter or 20 % + 200 us longer; spaces the reverse
  kBiphase,  // whole half-bits after taking back the receiver's skew (match.h)
  kPeriod,   // pulse distance of many space lengths: a bit's mark and space together
};

// A field as the recognition prints it: in hex with the digits of `bits`, or
// in decimal when `bits` is 0.
struct FieldOut {
  std::string_view name;
  int bits = 0;
  std::optional<uint64_t> fixed = std::nullopt;  // the value of a field that the frame only checks
};

// One coding, in the spirit of the IRP notation: carrier, unit, bit order,
// symbols, the frame's layout and the fields it shows. Frames are matched and
// built from the layout alone; neighbouring stretches of the same level merge
// into one duration, and the idle line (a space) before the first mark and
// after the last one is not seen.
struct CodingRow {
  std::string_view name = {};        // as irinfo prints it
  std::optional<Protocol> protocol;  // the encoder's coding, if the row builds frames
  int carrier_hz = 38000;
  double unit_us = 0;
  bool msb_first = false;
  Tolerance tolerance = Tolerance::kPulse;
  Symbols symbols = {};
  std::vector<Item> layout = {};
  std::vector<FieldOut> fields = {};
  double period_ms = 0;  // from one frame's start to the next while a key is held
};

// Every row, in the order the recogniser tries them: where two rows fit the
// same frame, the earlier one names it.
std::span<const CodingRow> CodingRows();
const CodingRow* RowNamed(std::string_view name);

// The rows that build frames of `protocol`, in the order the encoder tries
// them: the first whose fields hold the frame's values builds it.
std::vector<const CodingRow*> RowsOf(Protocol protocol);

// A frame as built from a row: the length of each duration and its role.
struct Built {
  std::vector<double> micros;
  std::vector<std::string> roles;
};

// The frame of `row` with these fields, neighbouring stretches of one level
// merged, leading and trailing idle line dropped; nothing when a field is
// larger than its bits hold.
std::optional<Built> BuildFrame(const CodingRow& row, const FieldValues& fields);

// The fields of a frame of `row` that starts with the mark micros[first] and
// ends with a mark just before micros[*end]; with `whole`, it must end with
// the last duration. Nothing when the frame does not fit the row.
std::optional<FieldValues> MatchFrame(const CodingRow& row, std::span<const double> micros,
                                      size_t first, bool whole, size_t* end);

}  // namespace remotes
