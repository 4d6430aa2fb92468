#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "remotes/timings.h"

namespace remotes {

// The codings that the encoders build.
enum class Protocol {
  kNec,
  kNecExtended,
  kSamsung32,
  kSirc12,
  kSirc15,
  kSirc20,
  kRc5,
  kRc6,
  kKaseikyo,
  kJvc,
  kDish,
  kNec42,
  kNec42Extended,
  kThomson,
  kSharp,
  kRecs80,
  kRca,
  kPanasonicOld,
  kMce,
  kDenon,
  kBlaupunkt,
  kProton,
  kGiCable,
  kRc6Mode6A20,
  kMitsubishi,
  kNokia32,
  kDirecTv,
  kF12,
  kSamsung36,
  kBose,
  kRc5x,
  kLg,
  kLg2,
};

// A frame's fields. Which bits of each a coding uses is in its row of the
// coding table (coding_table.cpp): for the common ones, NEC: address 8,
// command 8; NEC extended: address 16, command 8 (or 16, sent as they are,
// when above 255); Samsung32: address 8, command 8; SIRC: command 7 and
// address 5 (12 bits), 8 (15 bits) or 13 (20 bits: 5 device and 8 extended
// bits); RC5: address 5, command 7 (the seventh bit is the inverted field
// bit); RC6 mode 0: address 8, command 8; Kaseikyo: vendor 16, address 12,
// command 8; JVC: address 8, command 8.
struct Frame {
  Protocol protocol = Protocol::kNec;
  uint32_t address = 0;
  uint32_t command = 0;
  bool toggle = false;                 // RC5, RC6 and the codings with a toggle bit
  uint32_t vendor = kPanasonicVendor;  // Kaseikyo
  uint32_t subdevice = 0;              // Dish, MCE, RC6-6-20, Nokia32, Samsung36, F12
  uint32_t extra = 0;                  // Nokia32's system bits, Samsung36's 4 bits, RC5x's data
};

struct ProtocolInfo {
  Protocol protocol;
  std::string_view name;  // as irinfo prints it
  uint32_t max_address;
  uint32_t max_command;
  int carrier_hz;
};

const ProtocolInfo& InfoOf(Protocol protocol);
// Every coding that the encoders build, in the order of the enum.
std::vector<Protocol> AllProtocols();

// The marks and spaces of the frame as sent, alternating from a mark and
// ending with one; no pause after it. Fields beyond a coding's range are cut
// to its bits.
std::vector<Nanos> EncodeFrame(const Frame& frame);

// NEC's short frame while a key stays held.
std::vector<Nanos> EncodeNecRepeat();

}  // namespace remotes
