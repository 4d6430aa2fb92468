#pragma once

#include <string>
#include <vector>

#include "remotes/coding_rows.h"

namespace remotes {

// A row's layout unrolled. Neighbouring bits items with the same symbols form
// a run whose bits, in sending order, are cut into the groups that one
// symbol each sends; each step is a fixed stretch or one such group.
struct Step {
  const Level* level = nullptr;
  const Symbols* symbols = nullptr;
  size_t run = 0;
};

struct Unrolled {
  std::vector<Step> steps;
  std::vector<std::vector<size_t>> runs;  // the layout items of each run
  // The most durations a frame of the row can have: no more than its
  // stretches, as neighbours of one level merge.
  size_t longest = 0;
  // No measured space longer than this fits inside a frame of the row, so
  // such a space ends any frame of it that starts before.
  double space_reach_us = 0;
  // ElementRole of each element of each symbol, for each set of symbols.
  std::vector<std::pair<const Symbols*, std::vector<std::vector<std::string>>>> roles;

  const std::string& RoleOf(const Symbols* symbols, size_t symbol, size_t element) const;
};

Unrolled Unroll(const CodingRow& row);
// The unrolled layout of a row of the coding table, made once.
const Unrolled& UnrolledOf(const CodingRow& row);

// How many bits one symbol of the set sends.
int BitsPerSymbol(const Symbols& symbols);

// The value that a bits item sends for these fields.
uint64_t SentValue(const Bits& bits, const FieldValues& fields);

// Whether every field's value fits in the bits that the row sends of it.
bool FieldsFit(const CodingRow& row, const FieldValues& fields);

// The symbols that send each run for these fields.
std::vector<std::vector<size_t>> SymbolsSent(const CodingRow& row, const Unrolled& unrolled,
                                             const FieldValues& fields);

// The value that each item of the layout received, from the symbols of each
// run (0 for fixed stretches).
std::vector<uint64_t> ValuesReceived(const CodingRow& row, const Unrolled& unrolled,
                                     const std::vector<std::vector<size_t>>& symbols);

// What the element `element` of symbol `symbol` is in the frame: "bit mark"
// where every symbol has the same, "zero space" and "one space" between two
// symbols, "short mark" and "long mark" among more with two lengths, and the
// symbol's bits ("01 space") otherwise.
std::string ElementRole(const Symbols& symbols, size_t symbol, size_t element);

// A biphase duration by its half-bits: "half-bit mark", "full-bit space",
// "mark of 3 half-bits".
std::string HalvesRole(int units, bool mark);

}  // namespace remotes
