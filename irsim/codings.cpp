#include "irsim/codings.h"

#include <array>

namespace {

using std::chrono::microseconds;

constexpr std::array<CodingInfo, 3> kCodings{{
    {"nec", "NEC", 0xFFFF, 0xFF, microseconds(108'000)},
    {"rc5", "RC5", 31, 127, microseconds(113'778)},
    {"sirc", "SIRC", 31, 127, microseconds(45'000)},
}};

// Pulse distance: every bit is a short mark; the space after it tells 0 from 1.
constexpr Nanos kNecLeaderMark = microseconds(9'000);
constexpr Nanos kNecLeaderSpace = microseconds(4'500);
constexpr Nanos kNecRepeatSpace = microseconds(2'250);
constexpr Nanos kNecBitMark{562'500};
constexpr Nanos kNecZeroSpace{562'500};
constexpr Nanos kNecOneSpace{1'687'500};

// Biphase: every bit is two half-bits of opposite level.
constexpr Nanos kRc5HalfBit = microseconds(889);

// Pulse width: the length of each mark tells 0 from 1.
constexpr Nanos kSircLeaderMark = microseconds(2'400);
constexpr Nanos kSircSpace = microseconds(600);
constexpr Nanos kSircZeroMark = microseconds(600);
constexpr Nanos kSircOneMark = microseconds(1'200);

// Appends `width` bits of `value`, least significant first.
void AppendLsbFirst(std::vector<bool>& bits, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bits.push_back((value >> i) & 1);
}

std::vector<Nanos> NecFrame(const KeyCode& key) {
  std::vector<bool> bits;
  const uint32_t low = key.address & 0xFF;
  // Addresses above 255 are extended NEC: 16 address bits, no inverted copy.
  const uint32_t high = key.address > 0xFF ? key.address >> 8 : ~key.address & 0xFF;
  AppendLsbFirst(bits, low, 8);
  AppendLsbFirst(bits, high, 8);
  AppendLsbFirst(bits, key.command, 8);
  AppendLsbFirst(bits, ~key.command & 0xFF, 8);
  std::vector<Nanos> durations{kNecLeaderMark, kNecLeaderSpace};
  for (const bool bit : bits) {
    durations.push_back(kNecBitMark);
    durations.push_back(bit ? kNecOneSpace : kNecZeroSpace);
  }
  durations.push_back(kNecBitMark);
  return durations;
}

// Turns half-bit levels (true = mark) into durations: the idle line is a
// space, so leading and trailing space halves are not seen, and neighbouring
// halves of the same level merge.
std::vector<Nanos> MergeHalfBits(const std::vector<bool>& halves, Nanos half) {
  std::vector<Nanos> durations;
  bool level = false;
  for (const bool h : halves) {
    if (h == level && !durations.empty()) {
      durations.back() += half;
    } else if (h || !durations.empty()) {
      durations.push_back(half);
    }
    level = h;
  }
  if (!level && !durations.empty()) durations.pop_back();
  return durations;
}

std::vector<Nanos> Rc5Frame(const KeyCode& key) {
  // Start bit, field bit (inverted command bit 6), toggle, 5 address bits and
  // 6 command bits, most significant first.
  std::vector<bool> bits{true, (key.command & 0x40) == 0, key.toggle};
  for (int i = 4; i >= 0; --i) bits.push_back((key.address >> i) & 1);
  for (int i = 5; i >= 0; --i) bits.push_back((key.command >> i) & 1);
  // A 1 is a space then a mark, a 0 a mark then a space.
  std::vector<bool> halves;
  for (const bool bit : bits) {
    halves.push_back(!bit);
    halves.push_back(bit);
  }
  return MergeHalfBits(halves, kRc5HalfBit);
}

std::vector<Nanos> SircFrame(const KeyCode& key) {
  // 7 command bits, then 5 address bits, least significant first.
  std::vector<bool> bits;
  AppendLsbFirst(bits, key.command, 7);
  AppendLsbFirst(bits, key.address, 5);
  std::vector<Nanos> durations{kSircLeaderMark};
  for (const bool bit : bits) {
    durations.push_back(kSircSpace);
    durations.push_back(bit ? kSircOneMark : kSircZeroMark);
  }
  return durations;
}

}  // namespace

const CodingInfo& InfoOf(Coding coding) { return kCodings[static_cast<size_t>(coding)]; }

std::optional<Coding> CodingNamed(std::string_view name) {
  for (size_t i = 0; i < kCodings.size(); ++i) {
    if (kCodings[i].name == name) return static_cast<Coding>(i);
  }
  return std::nullopt;
}

std::vector<Nanos> FrameDurations(Coding coding, const KeyCode& key) {
  switch (coding) {
    case Coding::kNec:
      return NecFrame(key);
    case Coding::kRc5:
      return Rc5Frame(key);
    case Coding::kSirc:
      return SircFrame(key);
  }
  return {};
}

std::vector<Nanos> RepeatFrameDurations(Coding coding, const KeyCode& key) {
  if (coding == Coding::kNec) return {kNecLeaderMark, kNecRepeatSpace, kNecBitMark};
  return FrameDurations(coding, key);
}
