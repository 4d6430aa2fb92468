#include "remotes/nominal.h"

#include <string>

#include "remotes/timings.h"

namespace {

double Micros(Nanos t) { return static_cast<double>(t.count()) / 1000.0; }

std::optional<double> PulseDistance(const PulseDistanceTiming& t, std::string_view role) {
  if (role == "leader mark") return Micros(t.leader_mark);
  if (role == "leader space") return Micros(t.leader_space);
  if (role == "bit mark") return Micros(t.bit_mark);
  if (role == "zero space") return Micros(t.zero_space);
  if (role == "one space") return Micros(t.one_space);
  return std::nullopt;
}

// "half-bit mark", "full-bit space", "mark of 3 half-bits".
std::optional<double> Biphase(Nanos unit, std::string_view role) {
  if (role.starts_with("half-bit")) return Micros(unit);
  if (role.starts_with("full-bit")) return 2 * Micros(unit);
  const size_t of = role.find(" of ");
  if (of == std::string_view::npos) return std::nullopt;
  return Micros(unit) * std::stoi(std::string(role.substr(of + 4)));
}

}  // namespace

std::optional<double> NominalMicros(std::string_view protocol, std::string_view role) {
  if (protocol == "NEC" || protocol == "NEC extended") return PulseDistance(kNecTiming, role);
  if (protocol == "NEC repeat") {
    if (role == "repeat space") return Micros(kNecRepeatSpace);
    return PulseDistance(kNecTiming, role);
  }
  if (protocol == "Samsung32") return PulseDistance(kSamsungTiming, role);
  if (protocol == "Kaseikyo") return PulseDistance(kKaseikyoTiming, role);
  if (protocol == "JVC" || protocol == "JVC repeat") return PulseDistance(kJvcTiming, role);
  if (protocol.starts_with("SIRC")) {
    if (role == "leader mark") return Micros(kSircLeaderMark);
    if (role == "bit space") return Micros(kSircSpace);
    if (role == "zero mark") return Micros(kSircZeroMark);
    if (role == "one mark") return Micros(kSircOneMark);
    return std::nullopt;
  }
  if (protocol == "RC5") return Biphase(kRc5HalfBit, role);
  if (protocol == "RC6") {
    if (role == "leader mark") return Micros(kRc6Unit) * kRc6LeaderMarkUnits;
    if (role == "leader space") return Micros(kRc6Unit) * kRc6LeaderSpaceUnits;
    return Biphase(kRc6Unit, role);
  }
  return std::nullopt;
}
