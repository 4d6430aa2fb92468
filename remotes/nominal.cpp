/*
 * Turns a duration's role text back into the length its coding gives it. The first row with the
 * protocol's name decides alone: its layout is searched first, then its symbols, and last the
 * wording itself is read as a count of units.
 */
#include "remotes/nominal.h"

#include <cmath>
#include <string>

#include "remotes/coding_rows.h"
#include "remotes/coding_steps.h"

namespace remotes {

namespace {

std::optional<double> OfSymbols(const CodingRow& row, const Symbols& symbols,
                                std::string_view role) {
  for (size_t s = 0; s < symbols.size(); ++s) {
    for (size_t k = 0; k < symbols[s].size(); ++k) {
      if (ElementRole(symbols, s, k) == role) return std::abs(symbols[s][k]) * row.unit_us;
    }
  }
  return std::nullopt;
}

// "half-bit mark", "full-bit space", "mark of 3 half-bits", "space of 5 units".
std::optional<double> OfUnits(const CodingRow& row, std::string_view role) {
  if (role.starts_with("half-bit")) return row.unit_us;
  if (role.starts_with("full-bit")) return 2 * row.unit_us;
  const size_t of = role.find(" of ");
  if (of == std::string_view::npos) return std::nullopt;
  // stoi stops at the space after the number, so "mark of 3 half-bits" with a 500 us unit gives
  // 1500; text without a number there throws.
  return row.unit_us * std::stoi(std::string(role.substr(of + 4)));
}

}  // namespace

std::optional<double> NominalMicros(std::string_view protocol, std::string_view role) {
  for (const CodingRow& row : CodingRows()) {
    if (row.name != protocol) continue;
    for (const Item& item : row.layout) {
      if (item.level && item.level->role == role) return std::abs(item.level->units) * row.unit_us;
      if (!item.level && item.bits.symbols) {
        if (auto micros = OfSymbols(row, *item.bits.symbols, role)) return micros;
      }
    }
    // Biphase rows skip their symbols, so their roles are read by OfUnits as half-bit counts.
    if (row.tolerance != Tolerance::kBiphase) {
      if (auto micros = OfSymbols(row, row.symbols, role)) return micros;
    }
    return OfUnits(row, role);
  }
  return std::nullopt;
}

}  // namespace remotes
