#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "irsim/replay_reader.h"

// The readers of the formats that hold named signals (Pronto's one code is
// named ""). Each reads the whole file; an error goes to `failure`.

// Flipper Zero: "name:" starts a signal; "type: raw" gives its "data:" in
// microseconds, "type: parsed" its protocol, address and command. Parsed
// signals of a coding that cannot be encoded are left out with a note.
std::vector<TimedSignal> ReadFlipper(const std::vector<Line>& lines, Failure& failure,
                                     std::vector<std::string>& notes);

// Pronto hex, learned form: 0000, the carrier's frequency word, the number
// of burst pairs of the once part and of the repeat part, then the pairs in
// carrier periods.
std::vector<TimedSignal> ReadPronto(const std::vector<Line>& lines, Failure& failure);

// C arrays "type name[n] = { ... };" of microseconds, marks first; C
// comments anywhere.
std::vector<TimedSignal> ReadCArrays(std::string_view text, Failure& failure);

// LIRC: the codes of every "begin raw_codes" section, each "name" followed
// by microseconds, pulses first.
std::vector<TimedSignal> ReadLirc(const std::vector<Line>& lines, Failure& failure);

// Which of these formats the text is, if any.
bool LooksLikeFlipper(const std::vector<Line>& lines);
bool LooksLikeLirc(const std::vector<Line>& lines);
bool LooksLikePronto(const std::vector<Line>& lines);
bool LooksLikeCArray(std::string_view text);
