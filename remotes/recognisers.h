#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One field of a recognised frame: a number shown in hex with `hex_digits`
// digits (0: in decimal), or, for the generic decoders' data, the bits as
// a hex text.
struct Field {
  std::string name;
  uint64_t value = 0;
  int hex_digits = 0;
  std::string hex;
};

struct Recognition {
  std::string protocol;  // "unknown" when nothing fits
  std::vector<Field> fields;
  // What each duration is in the coding ("leader mark", "zero space", ...);
  // empty when unknown.
  std::vector<std::string> roles;
  std::string reason;  // why nothing fits; empty when recognised
};

// Names the coding of one frame: marks and spaces in microseconds as
// received, alternating from a mark, without the pause after the frame.
//
// Receivers stretch marks and shorten spaces: the demodulator switches on
// late and off later still (real modules by 50 to 150 us, irsim by its skew
// of one count), and irdump's timer adds its own 3.2 us. So a measured mark
// fits a nominal length when it is up to 20 % shorter or up to 20 % plus
// 200 us longer, and a space when it is up to 20 % longer or up to 20 % plus
// 200 us shorter. Biphase codings round each duration to whole half-bits
// after taking back up to 100 us (a fifth of a half-bit at most) of that
// skew, and accept 30 % of a half-bit off.
Recognition Recognise(std::span<const double> micros);
