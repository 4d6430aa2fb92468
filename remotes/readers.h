#pragma once

#include <optional>
#include <span>
#include <vector>

#include "remotes/recognisers.h"

// The recognisers of each family of codings; each gives a recognition only
// when the whole frame fits.
std::optional<Recognition> ReadPulseDistanceCodings(std::span<const double> micros);
std::optional<Recognition> ReadSirc(std::span<const double> micros);
std::optional<Recognition> ReadBiphaseCodings(std::span<const double> micros);
// Anything else: a pulse-distance or pulse-width frame of any timing, or
// "unknown" with the reason.
Recognition ReadGeneric(std::span<const double> micros);

// Helpers that the readers share.
uint64_t BitsLsbFirst(const std::vector<bool>& bits, size_t first, int width);
uint64_t BitsMsbFirst(const std::vector<bool>& bits, size_t first, int width);
Field HexField(std::string name, uint64_t value, int bits);
