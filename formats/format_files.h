#pragma once

// The reader and the writer of each format, one file each. Readers of the
// formats that hold named signals read the whole file (Pronto's one code is
// named ""); an error goes to `failure`. Writers write every transmission.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/capture_writer.h"
#include "formats/line_reader.h"
#include "formats/micros_reader.h"

namespace formats {

// Timer counts, a restart value put first unless the data brings its own.
std::vector<uint16_t> ReadCounts(const std::vector<Line>& lines, Failure& failure);

// mode2's lines "pulse N", "space N" and "timeout N".
bool IsPulseWord(std::string_view word);
std::vector<uint16_t> ReadPulses(const std::vector<Line>& lines, Failure& failure);
std::string WritePulses(std::span<const Transmission> transmissions);

// Signed microseconds, marks positive.
std::vector<uint16_t> ReadSigned(const std::vector<Line>& lines, Failure& failure);
std::string WriteSigned(std::span<const Transmission> transmissions);

// Flipper Zero: "name:" starts a signal; "type: raw" gives its "data:" in
// microseconds, "type: parsed" its protocol, address and command. Parsed
// signals of a coding that cannot be encoded are left out with a note.
std::vector<TimedSignal> ReadFlipper(const std::vector<Line>& lines, Failure& failure,
                                     std::vector<std::string>& notes);
std::string WriteFlipper(std::span<const Transmission> transmissions, uint32_t carrier_hz);

// Pronto hex, learned form: 0000, the carrier's frequency word, the number
// of burst pairs of the once part and of the repeat part, then the pairs in
// carrier periods.
std::vector<TimedSignal> ReadPronto(const std::vector<Line>& lines, Failure& failure);
std::string WritePronto(std::span<const Transmission> transmissions, uint32_t carrier_hz);

// C arrays "type name[n] = { ... };" of microseconds, marks first; C
// comments anywhere.
std::vector<TimedSignal> ReadCArrays(std::string_view text, Failure& failure,
                                     std::vector<std::string>& notes);
std::string WriteCArrays(std::span<const Transmission> transmissions);

// LIRC: the codes of every "begin raw_codes" section, each "name" followed
// by microseconds, pulses first.
std::vector<TimedSignal> ReadLirc(const std::vector<Line>& lines, Failure& failure);
// A LIRC remote named `remote` with every transmission as a raw code, its
// gap the longest pause between two of them (100 ms when there is none).
std::string WriteLirc(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                      std::string_view remote);

// Which of these formats the text is, if any.
bool LooksLikeFlipper(const std::vector<Line>& lines);
bool LooksLikeLirc(const std::vector<Line>& lines);
bool LooksLikePronto(const std::vector<Line>& lines);
bool LooksLikeCArray(std::string_view text);

// What the writers share: a count in whole microseconds, round(c x 32 - 3.2),
// which reads back as c; and the pause before transmission i: the gap that
// ended the one before, else the idle time of its own restart value, none
// before the first unless it has a restart value, cut to kLongestPauseMicros.
inline constexpr int64_t kLongestPauseMicros = 2'000'000;
int64_t WholeMicros(uint16_t count);
std::optional<int64_t> PauseBefore(std::span<const Transmission> transmissions, size_t i);
// The name of transmission i in the formats that name their signals.
std::string SignalName(std::span<const Transmission> transmissions, size_t i);

}  // namespace formats
