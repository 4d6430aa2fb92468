#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "remotes/recognisers.h"

// The value that the Arduino library IRremote (3.0 and later) prints for a
// frame of NEC, NEC extended or Samsung32, "Raw-Data=0xF708FB04 32 bits LSB
// first": the 32 data bits, the first received lowest. Before 3.0 IRremote
// printed the same bits the other way round, the first received highest
// (0x20DF10EF). nullopt for the other codings, whose values the library
// forms otherwise.
std::optional<uint32_t> IrremoteRawData(const remotes::Recognition& recognition);

// The 32 bits the other way round.
uint32_t ReversedBits(uint32_t value);

// "0xF708FB04": eight hex digits.
std::string Hex32(uint32_t value);
