/*
 * Packs the data bits of a recognised frame into the 32-bit number that IRremote shows, reading
 * them from the roles that the recogniser gave to the durations, and offers the reversed bit order
 * and the hex form of such a number.
 */
#include "irinfo/arduino_value.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "remotes/recognition_text.h"

namespace {

// The codings whose 32 data bits IRremote gives as its raw data; their bits
// are told by the space after each bit mark.
constexpr std::array<std::string_view, 3> kPulseDistance32 = {"NEC", "NEC extended", "Samsung32"};
constexpr int kDataBits = 32;
constexpr std::string_view kZeroSpace = "zero space";
constexpr std::string_view kOneSpace = "one space";

}  // namespace

std::optional<uint32_t> IrremoteRawData(const remotes::Recognition& recognition) {
  if (std::find(kPulseDistance32.begin(), kPulseDistance32.end(), recognition.protocol) ==
      kPulseDistance32.end()) {
    return std::nullopt;
  }
  uint32_t value = 0;
  int bits = 0;
  for (const std::string_view role : recognition.roles) {
    const bool one = role == kOneSpace;
    if (!one && role != kZeroSpace) continue;
    // A 33rd data bit means this is not one plain frame, so no value is given.
    if (bits == kDataBits) return std::nullopt;
    // The first bit received lands in bit 0.
    if (one) value |= uint32_t{1} << bits;
    ++bits;
  }
  if (bits != kDataBits) return std::nullopt;
  return value;
}

uint32_t ReversedBits(uint32_t value) {
  uint32_t reversed = 0;
  // Bit 0 goes to bit 31 and so on, so reversing twice restores the value.
  for (int bit = 0; bit < kDataBits; ++bit) reversed |= ((value >> bit) & 1u) << (31 - bit);
  return reversed;
}

std::string Hex32(uint32_t value) { return remotes::HexText(value, 8); }
