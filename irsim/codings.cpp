/*
 * Ties irsim's codings to the remotes' encoders, with the limits and frame period of each in one
 * table. The duration functions pass address and command on without comparing them with those
 * limits.
 */
#include "irsim/codings.h"

#include <array>

#include "remotes/encoders.h"

namespace {

using std::chrono::microseconds;

// The rows follow the order of the Coding enumerators: InfoOf uses the enumerator as index, and
// CodingNamed casts an index back.
constexpr std::array<CodingInfo, 3> kCodings{{
    {"nec", "NEC", 0xFFFF, 0xFF, microseconds(108'000)},
    {"rc5", "RC5", 31, 127, microseconds(113'778)},
    {"sirc", "SIRC", 31, 127, microseconds(45'000)},
}};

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
      // Addresses above 255 are extended NEC: 16 address bits, no inverted copy.
      return remotes::EncodeFrame(
          {key.address > 0xFF ? remotes::Protocol::kNecExtended : remotes::Protocol::kNec,
           key.address, key.command});
    case Coding::kRc5:
      return remotes::EncodeFrame({remotes::Protocol::kRc5, key.address, key.command, key.toggle});
    case Coding::kSirc:
      return remotes::EncodeFrame({remotes::Protocol::kSirc12, key.address, key.command});
  }
  return {};
}

std::vector<Nanos> RepeatFrameDurations(Coding coding, const KeyCode& key) {
  // The NEC repeat takes nothing from the key. The others send the key unchanged, so RC5's toggle
  // bit stays the same while it is held.
  if (coding == Coding::kNec) return remotes::EncodeNecRepeat();
  return FrameDurations(coding, key);
}
