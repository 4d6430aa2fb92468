#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/line_protocol.h"

namespace serial {

// What follows the port's name in the port specification that irdump and
// irlearn open every port with: the line of the measuring board, no
// handshake, DTR and RTS held off, binary.
inline constexpr std::string_view kCapturePortSettings = ":38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME";

enum class Parity { kNone, kEven, kOdd };

// What a port specification such as "COM3:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME"
// asks for. Positional fields that are left out or empty take the values of
// the line this program uses: 38400 baud, no parity, 8 data bits, 1 stop bit.
struct PortSettings {
  uint32_t number = 0;  // n of "COM<n>", never 0
  uint32_t speed = protocol::kLineBaud;
  Parity parity = Parity::kNone;
  int data_bits = protocol::kLineDataBits;
  int stop_bits = protocol::kLineStopBits;

  bool operator==(const PortSettings&) const = default;
};

// Reads a port specification: "COM" in any letter case, a decimal port
// number from 1 to 4294967295, a colon, then comma-separated settings
// fields (blanks and tabs around a field are ignored, letters may be in any
// case): speed, parity (N, E, O), data bits (5 to 8), stop bits (1, 2),
// followed by option words. Empty when any part cannot be read, or when an
// option word asks for something the port layer does not do.
std::optional<PortSettings> ParsePortSpec(std::string_view port_spec);

// The first step of every port's open: the settings that `port_spec`
// asks for, or empty with `failure` saying, for a person, that the port it
// names does not exist.
std::optional<PortSettings> ParsePortSpecToOpen(std::string_view port_spec, std::string& failure);

}  // namespace serial
