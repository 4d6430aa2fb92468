#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keys/learned_remote.h"

// The two files that carry a learned remote into a firmware, with the same
// data in each: IR_Keys.inc for avra and ir_keys.h for avr-gcc (C99 with
// avr-libc's PROGMEM). docs/ir_keys_format.md describes them.
namespace keys {

inline constexpr int kFormatVersion = 1;
// A key record's mark byte when its marks are stored with its spaces.
inline constexpr uint8_t kNoUniformMark = 0xFF;
inline constexpr std::string_view kIncludeFileName = "IR_Keys.inc";
inline constexpr std::string_view kHeaderFileName = "ir_keys.h";

// One record of a table in flash: its bytes (an even number of them, so that
// avra lays the records out as the C compiler does) and what it holds.
struct TableRecord {
  std::vector<uint8_t> bytes;
  std::string comment;
};

// The three byte tables, each ending with its end record (0, 0).
struct KeyTables {
  std::vector<TableRecord> keys;     // one record per key, in index order
  std::vector<TableRecord> repeats;  // repeat frame n is record n - 1
  std::vector<TableRecord> masks;    // ignore mask n is record n - 1
};

// The tables of a remote that RemoteError() finds fit; throws
// std::invalid_argument with that error otherwise.
KeyTables BuildKeyTables(const LearnedRemote& remote);

// The texts of the two files. `writer` names the program and version that
// wrote them, for their first line. Both throw std::invalid_argument with
// RemoteError()'s sentence for an unfit remote.
std::string KeysIncludeText(const LearnedRemote& remote, std::string_view writer);
std::string KeysHeaderText(const LearnedRemote& remote, std::string_view writer);

}  // namespace keys
