#include "remotes/recognisers.h"

#include "remotes/readers.h"

uint64_t BitsLsbFirst(const std::vector<bool>& bits, size_t first, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= uint64_t{bits[first + i]} << i;
  return value;
}

uint64_t BitsMsbFirst(const std::vector<bool>& bits, size_t first, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = value << 1 | uint64_t{bits[first + i]};
  return value;
}

Field HexField(std::string name, uint64_t value, int bits) {
  return Field{std::move(name), value, (bits + 3) / 4, {}};
}

Recognition Recognise(std::span<const double> micros) {
  if (auto known = ReadPulseDistanceCodings(micros)) return *known;
  if (auto known = ReadSirc(micros)) return *known;
  if (auto known = ReadBiphaseCodings(micros)) return *known;
  return ReadGeneric(micros);
}
