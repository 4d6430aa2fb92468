// The biphase codings RC5 and RC6 (mode 0): every bit is two halves of
// opposite level, and neighbouring halves of the same level merge into one
// mark or space.
#include <vector>

#include "remotes/match.h"
#include "remotes/readers.h"

namespace {

std::string HalvesRole(int units, bool mark) {
  const std::string level = mark ? "mark" : "space";
  if (units == 1) return "half-bit " + level;
  if (units == 2) return "full-bit " + level;
  return level + " of " + std::to_string(units) + " half-bits";
}

// Expands the durations from `first` on into half-bit levels (true = mark),
// each of at most `longest` units; nothing when a duration is no whole
// number of them.
std::optional<std::vector<bool>> Levels(std::span<const double> d, size_t first, Nanos unit,
                                        int longest, std::vector<std::string>& roles) {
  std::vector<bool> levels;
  for (size_t i = first; i < d.size(); ++i) {
    const bool mark = i % 2 == 0;
    const std::optional<int> units = Units(d[i], unit, mark);
    if (!units || *units > longest) return std::nullopt;
    levels.insert(levels.end(), static_cast<size_t>(*units), mark);
    roles.push_back(HalvesRole(*units, mark));
  }
  return levels;
}

// Reads the bit at half `at`: two halves of opposite level, true when the
// first is `one_first`.
std::optional<bool> Bit(const std::vector<bool>& levels, size_t at, bool one_first) {
  if (levels[at] == levels[at + 1]) return std::nullopt;
  return levels[at] == one_first;
}

// RC5: the start bit, the field bit (inverted command bit 6), the toggle, 5
// address and 6 command bits, most significant first; a 1 is a space then a
// mark, and the start bit's first half is the idle line.
std::optional<Recognition> Rc5(std::span<const double> d) {
  constexpr size_t kHalves = 28;
  std::vector<std::string> roles;
  std::optional<std::vector<bool>> levels = Levels(d, 0, kRc5HalfBit, 2, roles);
  if (!levels) return std::nullopt;
  levels->insert(levels->begin(), false);
  if (levels->size() == kHalves - 1) levels->push_back(false);  // a last 0 ends unseen
  if (levels->size() != kHalves) return std::nullopt;
  std::vector<bool> bits;
  for (size_t at = 0; at < kHalves; at += 2) {
    const std::optional<bool> bit = Bit(*levels, at, false);
    if (!bit) return std::nullopt;
    bits.push_back(*bit);
  }
  const uint64_t command = BitsMsbFirst(bits, 8, 6) | (bits[1] ? 0 : 0x40);
  return Recognition{"RC5",
                     {HexField("address", BitsMsbFirst(bits, 3, 5), 5),
                      HexField("command", command, 7), Field{"toggle", bits[2], 0, {}}},
                     std::move(roles),
                     {}};
}

// RC6 mode 0 after its leader: the start bit 1, three mode bits 0, the
// toggle bit of double length, 8 address and 8 command bits, most
// significant first; a 1 is a mark then a space.
std::optional<Recognition> Rc6(std::span<const double> d) {
  constexpr size_t kHalves = 2 + 6 + 4 + 32;
  if (d.size() < 3 || Units(d[0], kRc6Unit, true) != kRc6LeaderMarkUnits ||
      Units(d[1], kRc6Unit, false) != kRc6LeaderSpaceUnits) {
    return std::nullopt;
  }
  std::vector<std::string> roles{"leader mark", "leader space"};
  std::optional<std::vector<bool>> levels = Levels(d, 2, kRc6Unit, 3, roles);
  if (!levels || levels->size() > kHalves) return std::nullopt;
  levels->resize(kHalves, false);  // the halves after the last mark are the idle line
  const std::vector<bool>& l = *levels;
  std::vector<bool> bits;
  for (size_t at = 0; at < 8; at += 2) {
    const std::optional<bool> bit = Bit(l, at, true);
    if (!bit) return std::nullopt;
    bits.push_back(*bit);
  }
  const bool toggle_whole = l[8] == l[9] && l[10] == l[11] && l[8] != l[10];
  if (!bits[0] || bits[1] || bits[2] || bits[3] || !toggle_whole) return std::nullopt;
  for (size_t at = 12; at < kHalves; at += 2) {
    const std::optional<bool> bit = Bit(l, at, true);
    if (!bit) return std::nullopt;
    bits.push_back(*bit);
  }
  return Recognition{
      "RC6",
      {Field{"mode", 0, 0, {}}, HexField("address", BitsMsbFirst(bits, 4, 8), 8),
       HexField("command", BitsMsbFirst(bits, 12, 8), 8), Field{"toggle", l[8], 0, {}}},
      std::move(roles),
      {}};
}

}  // namespace

std::optional<Recognition> ReadBiphaseCodings(std::span<const double> d) {
  if (auto rc5 = Rc5(d)) return rc5;
  return Rc6(d);
}
