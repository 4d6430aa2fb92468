#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace remotes {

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
  // The nominal length in microseconds of each duration, beside its role;
  // empty where the lengths are the frame's own (the generic decoders).
  std::vector<double> nominal_micros = {};
};

// Names the coding of one frame: marks and spaces in microseconds as
// received, alternating from a mark, without the pause after the frame.
// The codings' rows (coding_table.cpp) are tried in order, each with the
// receivers' skew that match.h describes; a frame that no row names is read
// as a generic pulse-distance or pulse-width frame, or is "unknown".
Recognition Recognise(std::span<const double> micros);

// A frame of a known coding that starts with the mark micros[first]: the
// longest that any row names, ending with the mark before micros[end] (a
// pause of 2.5 ms or more, or the end of the durations).
struct FoundFrame {
  size_t end = 0;
  Recognition recognition;
};
std::optional<FoundFrame> FindFrame(std::span<const double> micros, size_t first);

// The most durations that a frame FindFrame finds can have; it reads no
// duration further than the one after them, so the durations from `first`
// on as far as that are all it needs of a longer run.
size_t LongestFrame();

}  // namespace remotes
