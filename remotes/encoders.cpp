#include "remotes/encoders.h"

#include <array>

namespace {

constexpr std::array<ProtocolInfo, 10> kProtocols{{
    {Protocol::kNec, "NEC", 0xFF, 0xFF},
    {Protocol::kNecExtended, "NEC extended", 0xFFFF, 0xFFFF},
    {Protocol::kSamsung32, "Samsung32", 0xFF, 0xFF},
    {Protocol::kSirc12, "SIRC12", 0x1F, 0x7F},
    {Protocol::kSirc15, "SIRC15", 0xFF, 0x7F},
    {Protocol::kSirc20, "SIRC20", 0x1FFF, 0x7F},
    {Protocol::kRc5, "RC5", 0x1F, 0x7F},
    {Protocol::kRc6, "RC6", 0xFF, 0xFF},
    {Protocol::kKaseikyo, "Kaseikyo", 0xFFF, 0xFF},
    {Protocol::kJvc, "JVC", 0xFF, 0xFF},
}};

// Appends `width` bits of `value`, least significant first.
void AppendLsbFirst(std::vector<bool>& bits, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bits.push_back((value >> i) & 1);
}

void AppendMsbFirst(std::vector<bool>& bits, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) bits.push_back((value >> i) & 1);
}

std::vector<Nanos> PulseDistance(const PulseDistanceTiming& timing, const std::vector<bool>& bits) {
  std::vector<Nanos> durations{timing.leader_mark, timing.leader_space};
  for (const bool bit : bits) {
    durations.push_back(timing.bit_mark);
    durations.push_back(bit ? timing.one_space : timing.zero_space);
  }
  durations.push_back(timing.bit_mark);
  return durations;
}

// NEC sends the inverted address and command after them; the extended form
// uses the address's second byte for 8 more address bits, and a command
// above 255 is sent as its two bytes.
std::vector<bool> NecBits(uint32_t address, uint32_t command, bool extended) {
  std::vector<bool> bits;
  AppendLsbFirst(bits, extended ? address : (address & 0xFF) | (~address & 0xFF) << 8, 16);
  AppendLsbFirst(bits, command > 0xFF ? command : (command & 0xFF) | (~command & 0xFF) << 8, 16);
  return bits;
}

std::vector<bool> SamsungBits(uint32_t address, uint32_t command) {
  std::vector<bool> bits;
  AppendLsbFirst(bits, address, 8);
  AppendLsbFirst(bits, address, 8);
  AppendLsbFirst(bits, command, 8);
  AppendLsbFirst(bits, ~command, 8);
  return bits;
}

// Vendor, its nibbles' parity, 12 address bits, the command and the parity
// of the three bytes after the vendor.
std::vector<bool> KaseikyoBits(uint32_t vendor, uint32_t address, uint32_t command) {
  const uint32_t v = vendor & 0xFFFF;
  const uint32_t vendor_parity = (v ^ v >> 4 ^ v >> 8 ^ v >> 12) & 0xF;
  const uint32_t byte2 = vendor_parity | (address & 0xF) << 4;
  const uint32_t byte3 = (address >> 4) & 0xFF;
  const uint32_t byte4 = command & 0xFF;
  std::vector<bool> bits;
  AppendLsbFirst(bits, v, 16);
  AppendLsbFirst(bits, byte2, 8);
  AppendLsbFirst(bits, byte3, 8);
  AppendLsbFirst(bits, byte4, 8);
  AppendLsbFirst(bits, byte2 ^ byte3 ^ byte4, 8);
  return bits;
}

std::vector<Nanos> Sirc(uint32_t address, uint32_t command, int address_bits) {
  std::vector<bool> bits;
  AppendLsbFirst(bits, command, 7);
  AppendLsbFirst(bits, address, address_bits);
  std::vector<Nanos> durations{kSircLeaderMark};
  for (const bool bit : bits) {
    durations.push_back(kSircSpace);
    durations.push_back(bit ? kSircOneMark : kSircZeroMark);
  }
  return durations;
}

// Turns half-bit levels (true = mark) of `units` each into durations: the
// idle line is a space, so leading and trailing space halves are not seen,
// and neighbouring halves of the same level merge.
void AppendHalves(std::vector<Nanos>& durations, bool& level,
                  const std::vector<std::pair<bool, int>>& halves, Nanos unit) {
  for (const auto& [mark, units] : halves) {
    if (mark == level && !durations.empty()) {
      durations.back() += unit * units;
    } else if (mark || !durations.empty()) {
      durations.push_back(unit * units);
    }
    level = mark;
  }
}

void DropTrailingSpace(std::vector<Nanos>& durations, bool level) {
  if (!level && !durations.empty()) durations.pop_back();
}

// RC5: start bit, field bit (inverted command bit 6), toggle, 5 address and
// 6 command bits, most significant first; a 1 is a space then a mark.
std::vector<Nanos> Rc5(uint32_t address, uint32_t command, bool toggle) {
  std::vector<bool> bits{true, (command & 0x40) == 0, toggle};
  AppendMsbFirst(bits, address, 5);
  AppendMsbFirst(bits, command, 6);
  std::vector<std::pair<bool, int>> halves;
  for (const bool bit : bits) {
    halves.emplace_back(!bit, 1);
    halves.emplace_back(bit, 1);
  }
  std::vector<Nanos> durations;
  bool level = false;
  AppendHalves(durations, level, halves, kRc5HalfBit);
  DropTrailingSpace(durations, level);
  return durations;
}

// RC6 mode 0: leader, start bit 1, mode 000, the toggle bit of double
// length, 8 address and 8 command bits, most significant first; a 1 is a
// mark then a space.
std::vector<Nanos> Rc6(uint32_t address, uint32_t command, bool toggle) {
  std::vector<std::pair<bool, int>> halves{{true, kRc6LeaderMarkUnits},
                                           {false, kRc6LeaderSpaceUnits}};
  const auto bit = [&](bool value, int units) {
    halves.emplace_back(value, units);
    halves.emplace_back(!value, units);
  };
  bit(true, 1);
  for (int i = 0; i < 3; ++i) bit(false, 1);
  bit(toggle, 2);
  std::vector<bool> data;
  AppendMsbFirst(data, address, 8);
  AppendMsbFirst(data, command, 8);
  for (const bool value : data) bit(value, 1);
  std::vector<Nanos> durations;
  bool level = false;
  AppendHalves(durations, level, halves, kRc6Unit);
  DropTrailingSpace(durations, level);
  return durations;
}

}  // namespace

const ProtocolInfo& InfoOf(Protocol protocol) { return kProtocols[static_cast<size_t>(protocol)]; }

std::vector<Nanos> EncodeFrame(const Frame& frame) {
  const uint32_t address = frame.address & InfoOf(frame.protocol).max_address;
  const uint32_t command = frame.command & InfoOf(frame.protocol).max_command;
  switch (frame.protocol) {
    case Protocol::kNec:
      return PulseDistance(kNecTiming, NecBits(address, command, false));
    case Protocol::kNecExtended:
      return PulseDistance(kNecTiming, NecBits(address, command, true));
    case Protocol::kSamsung32:
      return PulseDistance(kSamsungTiming, SamsungBits(address, command));
    case Protocol::kSirc12:
      return Sirc(address, command, 5);
    case Protocol::kSirc15:
      return Sirc(address, command, 8);
    case Protocol::kSirc20:
      return Sirc(address, command, 13);
    case Protocol::kRc5:
      return Rc5(address, command, frame.toggle);
    case Protocol::kRc6:
      return Rc6(address, command, frame.toggle);
    case Protocol::kKaseikyo:
      return PulseDistance(kKaseikyoTiming, KaseikyoBits(frame.vendor, address, command));
    case Protocol::kJvc: {
      std::vector<bool> bits;
      AppendLsbFirst(bits, address, 8);
      AppendLsbFirst(bits, command, 8);
      return PulseDistance(kJvcTiming, bits);
    }
  }
  return {};
}

std::vector<Nanos> EncodeNecRepeat() {
  return {kNecTiming.leader_mark, kNecRepeatSpace, kNecTiming.bit_mark};
}
