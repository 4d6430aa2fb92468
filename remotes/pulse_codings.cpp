// The pulse-distance codings (NEC and its repeat frame, Samsung32, JVC,
// Kaseikyo) and Sony's pulse-width SIRC.
#include <array>
#include <vector>

#include "remotes/match.h"
#include "remotes/readers.h"

namespace {

// Frames start with a mark and alternate, so even positions are marks; a leader takes two
// positions and leaves this unchanged.
bool IsMark(size_t index) { return index % 2 == 0; }

// The bits of a frame of this timing, with or without its leader, or
// nothing when any duration does not fit.
std::optional<std::vector<bool>> ReadBits(std::span<const double> d, const PulseDistanceTiming& t,
                                          bool leader, std::vector<std::string>& roles) {
  const size_t start = leader ? 2 : 0;
  // Each bit takes a mark and a space, and a closing mark ends the last space: 32 bits with a
  // leader need 2 + 64 + 1 = 67 durations. The exact count also keeps the reads of d[0] and d[1]
  // in range.
  if (d.size() != start + 2 * static_cast<size_t>(t.bits) + 1) return std::nullopt;
  // The caller passes one vector to several attempts, so what a failed attempt left must go first.
  roles.clear();
  if (leader) {
    if (!Fits(d[0], t.leader_mark, true) || !Fits(d[1], t.leader_space, false)) return std::nullopt;
    roles = {"leader mark", "leader space"};
  }
  std::vector<bool> bits;
  for (size_t i = start; i < d.size(); ++i) {
    if (IsMark(i)) {
      if (!Fits(d[i], t.bit_mark, true)) return std::nullopt;
      roles.emplace_back("bit mark");
    } else if (Fits(d[i], t.zero_space, false)) {
      // Zero is tried before one, so a space that fits both lengths reads as zero.
      bits.push_back(false);
      roles.emplace_back("zero space");
    } else if (Fits(d[i], t.one_space, false)) {
      bits.push_back(true);
      roles.emplace_back("one space");
    } else {
      return std::nullopt;
    }
  }
  return bits;
}

// The length is compared first, as the three reads after it rely on it. A repeat carries no bits,
// so its field list stays empty.
std::optional<Recognition> NecRepeat(std::span<const double> d) {
  if (d.size() != 3 || !Fits(d[0], kNecTiming.leader_mark, true) ||
      !Fits(d[1], kNecRepeatSpace, false) || !Fits(d[2], kNecTiming.bit_mark, true)) {
    return std::nullopt;
  }
  return Recognition{"NEC repeat", {}, {"leader mark", "repeat space", "bit mark"}, {}};
}

// NEC checks its command by the inverted copy; the plain form checks its
// address the same way, the extended form uses 16 address bits, and a
// command without its inverted copy is a 16-bit one.
Recognition NecFields(const std::vector<bool>& bits, std::vector<std::string> roles) {
  const uint64_t address = BitsLsbFirst(bits, 0, 16);
  const uint64_t command = BitsLsbFirst(bits, 16, 16);
  // The complement sets all the upper bits of the 64-bit value, hence the mask after the shift.
  // 0xFB04 passes: its low byte is 0x04, and 0xFB inverted is 0x04 as well.
  const bool address_checked = (address & 0xFF) == (~address >> 8 & 0xFF);
  const bool command_checked = (command & 0xFF) == (~command >> 8 & 0xFF);
  Recognition r{
      address_checked && command_checked ? "NEC" : "NEC extended", {}, std::move(roles), {}};
  if (address_checked && command_checked) {
    r.fields = {HexField("address", address & 0xFF, 8), HexField("command", command & 0xFF, 8)};
  } else {
    // No frame is refused here: a failed check only widens the field. Address 0xFB04 stays at 16
    // bits when the command's check fails, even though its own check passes.
    r.fields = {HexField("address", address, 16), command_checked
                                                      ? HexField("command", command & 0xFF, 8)
                                                      : HexField("command", command, 16)};
  }
  return r;
}

// The address byte is sent twice unchanged and the command byte is followed by its inverse, so
// address 0x07 and command 0x02 arrive as 07 07 02 FD.
std::optional<Recognition> Samsung(std::vector<bool> bits, std::vector<std::string> roles) {
  const uint64_t address = BitsLsbFirst(bits, 0, 8);
  const uint64_t command = BitsLsbFirst(bits, 16, 8);
  if (BitsLsbFirst(bits, 8, 8) != address || BitsLsbFirst(bits, 24, 8) != (~command & 0xFF)) {
    return std::nullopt;
  }
  return Recognition{"Samsung32",
                     {HexField("address", address, 8), HexField("command", command, 8)},
                     std::move(roles),
                     {}};
}

std::optional<Recognition> Kaseikyo(std::vector<bool> bits, std::vector<std::string> roles) {
  const uint64_t vendor = BitsLsbFirst(bits, 0, 16);
  const uint64_t byte2 = BitsLsbFirst(bits, 16, 8);
  const uint64_t byte3 = BitsLsbFirst(bits, 24, 8);
  const uint64_t byte4 = BitsLsbFirst(bits, 32, 8);
  // XORs the vendor's four nibbles into one: 0x1234 gives 4 ^ 3 ^ 2 ^ 1 = 4, which the low nibble
  // of byte2 must equal. The last byte is the XOR of the three before it.
  const uint64_t vendor_parity = (vendor ^ vendor >> 4 ^ vendor >> 8 ^ vendor >> 12) & 0xF;
  if ((byte2 & 0xF) != vendor_parity || BitsLsbFirst(bits, 40, 8) != (byte2 ^ byte3 ^ byte4)) {
    return std::nullopt;
  }
  // The address skips the parity nibble: byte2 0x54 and byte3 0x12 give 0x5 | 0x120 = 0x125.
  return Recognition{
      "Kaseikyo",
      {HexField("vendor", vendor, 16), HexField("address", byte2 >> 4 | byte3 << 4, 12),
       HexField("command", byte4, 8)},
      std::move(roles),
      {}};
}

}  // namespace

// The first timing that fits settles the result. If Samsung's or Kaseikyo's checks then fail,
// nothing is returned and no later coding is tried, so the order of these attempts matters.
std::optional<Recognition> ReadPulseDistanceCodings(std::span<const double> d) {
  if (auto repeat = NecRepeat(d)) return repeat;
  std::vector<std::string> roles;
  if (auto bits = ReadBits(d, kNecTiming, true, roles)) return NecFields(*bits, roles);
  if (auto bits = ReadBits(d, kSamsungTiming, true, roles)) return Samsung(*bits, roles);
  if (auto bits = ReadBits(d, kKaseikyoTiming, true, roles)) return Kaseikyo(*bits, roles);
  // JVC repeats its frame without the leader while the key is held.
  for (const bool leader : {true, false}) {
    // The two forms differ by two durations in length, so a frame can match only one of them.
    if (auto bits = ReadBits(d, kJvcTiming, leader, roles)) {
      Recognition r{leader ? "JVC" : "JVC repeat",
                    {HexField("address", BitsLsbFirst(*bits, 0, 8), 8),
                     HexField("command", BitsLsbFirst(*bits, 8, 8), 8)},
                    roles,
                    {}};
      return r;
    }
  }
  return std::nullopt;
}

// SIRC: 7 command bits, then 5, 8 or 13 address bits (the 20-bit form's 13
// are 5 device and 8 extended bits), least significant first.
std::optional<Recognition> ReadSirc(std::span<const double> d) {
  // The test for an empty frame must come first: it protects the read of d[0] and keeps the size
  // minus one below from wrapping round.
  if (d.empty() || !Fits(d[0], kSircLeaderMark, true)) return std::nullopt;
  const size_t bit_count = (d.size() - 1) / 2;
  // The division above drops a remainder, so 25 and 26 durations both give 12 bits; the odd length
  // rules out the second. The odd length also means that d[i + 1] in the loop exists for each
  // space.
  if (d.size() % 2 != 1 || (bit_count != 12 && bit_count != 15 && bit_count != 20)) {
    return std::nullopt;
  }
  std::vector<std::string> roles{"leader mark"};
  std::vector<bool> bits;
  for (size_t i = 1; i < d.size(); i += 2) {
    if (!Fits(d[i], kSircSpace, false)) return std::nullopt;
    roles.emplace_back("bit space");
    if (Fits(d[i + 1], kSircZeroMark, true)) {
      bits.push_back(false);
      roles.emplace_back("zero mark");
    } else if (Fits(d[i + 1], kSircOneMark, true)) {
      bits.push_back(true);
      roles.emplace_back("one mark");
    } else {
      return std::nullopt;
    }
  }
  // Forms of 12, 15 and 20 bits leave 5, 8 and 13 address bits. The command comes first on the
  // wire, so the address starts at bit 7 although it is listed first.
  const int address_bits = static_cast<int>(bit_count) - 7;
  return Recognition{"SIRC" + std::to_string(bit_count),
                     {HexField("address", BitsLsbFirst(bits, 7, address_bits), address_bits),
                      HexField("command", BitsLsbFirst(bits, 0, 7), 7)},
                     std::move(roles),
                     {}};
}
