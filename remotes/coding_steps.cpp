/*
 * Unrolls a coding row's layout into steps and runs, then uses the runs to turn field values into
 * symbols and symbols back into values. Unroll comes first: SymbolsSent and ValuesReceived take
 * its result and index the row's layout through it, so they need the same row. Symbol sets are
 * told apart by address, so the row must outlive its Unrolled.
 */
#include "remotes/coding_steps.h"

#include <algorithm>
#include <cmath>

#include "remotes/match.h"

namespace remotes {

namespace {

// Shifting by 64 is undefined, so full width is a case of its own.
uint64_t Mask(int width) { return width >= 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1; }

bool SendsMsbFirst(const CodingRow& row, const Bits& bits) {
  return row.msb_first != bits.reversed;
}

const Symbols& SymbolsOf(const CodingRow& row, const Bits& bits) {
  return bits.symbols ? *bits.symbols : row.symbols;
}

// The bit of the item's value that goes out as its `sent`-th.
int BitSentAs(const CodingRow& row, const Bits& bits, int sent) {
  // An 8-bit item sent most significant first sends bit 7 as its 0th.
  return SendsMsbFirst(row, bits) ? bits.width - 1 - sent : sent;
}

// Leading zeros are kept: 1 in two digits is "01".
std::string BinaryOf(size_t value, int digits) {
  std::string text;
  for (int b = digits - 1; b >= 0; --b) text += (value >> b & 1) ? '1' : '0';
  return text;
}

// The longest stretch of one level (marks or spaces) that a frame of the row
// can hold once neighbours merge, in units: a run may go on through symbols
// of that level alone into the next step.
double LongestMerged(const Unrolled& u, bool mark) {
  const auto of_level = [mark](double units) { return (units > 0) == mark; };
  double longest = 0;
  double run = 0;  // the longest run that the steps so far can end in
  for (const Step& step : u.steps) {
    if (step.level) {
      run = of_level(step.level->units) ? run + std::abs(step.level->units) : 0;
      longest = std::max(longest, run);
      continue;
    }
    // Any symbol may come next, so the longest ending among them is carried on. For marks with {1,
    // -1} and {-1, 1}, the first step can end in 1 unit; a following {1, -1} extends it to 2.
    double next_run = 0;
    for (const std::vector<double>& symbol : *step.symbols) {
      double stretch = run;  // the run before the symbol goes on into it
      for (const double units : symbol) {
        stretch = of_level(units) ? stretch + std::abs(units) : 0;
        longest = std::max(longest, stretch);
      }
      next_run = std::max(next_run, stretch);
    }
    run = next_run;
  }
  return longest;
}

}  // namespace

int BitsPerSymbol(const Symbols& symbols) {
  // The least count whose power of two covers the set: 4 symbols give 2. Unroll divides by the
  // result, so a run's set needs at least two symbols.
  int bits = 0;
  while ((size_t{1} << bits) < symbols.size()) ++bits;
  return bits;
}

const std::string& Unrolled::RoleOf(const Symbols* symbols, size_t symbol, size_t element) const {
  for (const auto& [set, table] : roles) {
    if (set == symbols) return table[symbol][element];
  }
  // Static, because the caller gets a reference. Unroll takes the empty string to mean that the
  // set has no table yet.
  static const std::string none;
  return none;
}

Unrolled Unroll(const CodingRow& row) {
  Unrolled u;
  const Symbols* run_symbols = nullptr;
  int run_bits = 0;
  const auto end_run = [&] {
    if (!run_symbols) return;
    // One step per whole symbol: DirecTV's 4 + 8 + 4 bits at 2 each make 8 steps. The run index is
    // that of the last run, so this must happen before a new run is added.
    for (int g = 0; g < run_bits / BitsPerSymbol(*run_symbols); ++g)
      u.steps.push_back(Step{nullptr, run_symbols, u.runs.size() - 1});
    run_symbols = nullptr;
  };
  for (size_t i = 0; i < row.layout.size(); ++i) {
    const Item& item = row.layout[i];
    if (item.level) {
      end_run();
      u.steps.push_back(Step{&*item.level, nullptr, 0});
      continue;
    }
    const Symbols* symbols = &SymbolsOf(row, item.bits);
    // A set at another address starts a new run, as RC6's double-length toggle does between its
    // ordinary bits.
    if (symbols != run_symbols) {
      end_run();
      run_symbols = symbols;
      run_bits = 0;
      u.runs.emplace_back();
    }
    u.runs.back().push_back(i);
    run_bits += item.bits.width;
  }
  end_run();
  for (const Step& step : u.steps) {
    // A fixed stretch counts one duration, a group as many as its longest symbol has.
    size_t most = 1;
    if (step.symbols) {
      for (const auto& symbol : *step.symbols) most = std::max(most, symbol.size());
    }
    u.longest += most;
  }
  u.space_reach_us = LongestFittingSpace(LongestMerged(u, false) * row.unit_us,
                                         LongestMerged(u, true) * row.unit_us, row.unit_us);
  for (const Step& step : u.steps) {
    // ElementRole never returns an empty string, so a non-empty role means that this set's table
    // exists.
    if (!step.symbols || !u.RoleOf(step.symbols, 0, 0).empty()) continue;
    std::vector<std::vector<std::string>> table;
    for (size_t s = 0; s < step.symbols->size(); ++s) {
      table.emplace_back();
      for (size_t k = 0; k < (*step.symbols)[s].size(); ++k)
        table.back().push_back(ElementRole(*step.symbols, s, k));
    }
    u.roles.emplace_back(step.symbols, std::move(table));
  }
  return u;
}

uint64_t SentValue(const Bits& bits, const FieldValues& fields) {
  const uint64_t mask = Mask(bits.width);
  // A check takes precedence over a field, and an item with neither sends its constant. The mask
  // also wraps negative sums: G.I. Cable's check of a sum of 5 is 11 in 4 bits.
  if (bits.check) return bits.check(fields) & mask;
  if (bits.field.empty()) return bits.constant & mask;
  const uint64_t value = fields.Get(bits.field) >> bits.shift;
  // Inverting sets the bits above the width too, so the mask comes last.
  return (bits.inverted ? ~value : value) & mask;
}

bool FieldsFit(const CodingRow& row, const FieldValues& fields) {
  for (const Item& item : row.layout) {
    const Bits& bits = item.bits;
    if (item.level || bits.field.empty() || bits.check) continue;
    // One past the highest bit of the field that the row sends, over all its items: Kaseikyo's
    // address, 4 bits and then 8 at shift 4, gives 12, so 0x1000 does not fit.
    int top = 0;
    for (const Item& other : row.layout) {
      if (!other.level && other.bits.field == bits.field)
        top = std::max(top, other.bits.shift + other.bits.width);
    }
    if ((fields.Get(bits.field) & ~Mask(top)) != 0) return false;
  }
  return true;
}

std::vector<std::vector<size_t>> SymbolsSent(const CodingRow& row, const Unrolled& unrolled,
                                             const FieldValues& fields) {
  std::vector<std::vector<size_t>> sent;
  sent.reserve(unrolled.runs.size());
  for (const std::vector<size_t>& run : unrolled.runs) {
    // Unroll puts an item into each run as it creates it, so front() exists, and its set is that
    // of the whole run.
    const int per = BitsPerSymbol(SymbolsOf(row, row.layout[run.front()].bits));
    std::vector<size_t> symbols;
    // The bits in sending order, `per` to a symbol; bits short of a whole
    // symbol at the end send none.
    size_t symbol = 0;
    // Kept across items, since a symbol may straddle two: Nokia32's toggle shares one with the top
    // bit of "extra".
    int held = 0;
    for (const size_t i : run) {
      const Bits& bits = row.layout[i].bits;
      const uint64_t value = SentValue(bits, fields);
      for (int k = 0; k < bits.width; ++k) {
        // The first bit sent becomes the symbol's highest: 1 then 0 is symbol 2. ValuesReceived
        // relies on this order.
        symbol = symbol << 1 | (value >> BitSentAs(row, bits, k) & 1);
        if (++held < per) continue;
        symbols.push_back(symbol);
        symbol = 0;
        held = 0;
      }
    }
    sent.push_back(std::move(symbols));
  }
  return sent;
}

std::vector<uint64_t> ValuesReceived(const CodingRow& row, const Unrolled& unrolled,
                                     const std::vector<std::vector<size_t>>& symbols) {
  // These are the bits as sent: inversion and shift are not undone here.
  std::vector<uint64_t> values(row.layout.size(), 0);
  for (size_t r = 0; r < unrolled.runs.size(); ++r) {
    const std::vector<size_t>& run = unrolled.runs[r];
    const int per = BitsPerSymbol(SymbolsOf(row, row.layout[run.front()].bits));
    const size_t received_bits = symbols[r].size() * per;
    // Bit `at` of the run in sending order: of symbol at / per, highest first.
    const auto bit = [&](size_t at) -> uint64_t {
      return symbols[r][at / per] >> (per - 1 - static_cast<int>(at % per)) & 1;
    };
    size_t at = 0;
    for (const size_t i : run) {
      const Bits& bits = row.layout[i].bits;
      // With fewer symbols than the run holds, the remaining bits stay 0.
      for (int k = 0; k < bits.width && at < received_bits; ++k, ++at)
        values[i] |= bit(at) << BitSentAs(row, bits, k);
    }
  }
  return values;
}

std::string ElementRole(const Symbols& symbols, size_t symbol, size_t element) {
  const double units = symbols[symbol][element];
  const std::string level = units > 0 ? "mark" : "space";
  // Distinct signed lengths at this position, so a mark and a space of equal length count as two.
  // Symbols too short to have the element are skipped.
  std::vector<double> lengths;
  for (const auto& s : symbols) {
    if (element < s.size() &&
        std::find(lengths.begin(), lengths.end(), s[element]) == lengths.end())
      lengths.push_back(s[element]);
  }
  if (lengths.size() == 1) return "bit " + level;
  if (symbols.size() == 2) return std::string(symbol == 0 ? "zero " : "one ") + level;
  // DirecTV's marks of 1 and 2 units get "short" and "long"; Nokia32's four spaces fall through to
  // their bits.
  if (lengths.size() == 2) {
    const double shorter = std::min(std::abs(lengths[0]), std::abs(lengths[1]));
    return std::string(std::abs(units) == shorter ? "short " : "long ") + level;
  }
  return BinaryOf(symbol, BitsPerSymbol(symbols)) + " " + level;
}

std::string HalvesRole(int units, bool mark) {
  const std::string level = mark ? "mark" : "space";
  if (units == 1) return "half-bit " + level;
  if (units == 2) return "full-bit " + level;
  return level + " of " + std::to_string(units) + " half-bits";
}

}  // namespace remotes
