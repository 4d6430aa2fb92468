#include "remotes/match.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRelative = 0.20;
constexpr double kSkewUs = 200.0;
constexpr double kBiphaseSkewUs = 100.0;
constexpr double kBiphaseSlack = 0.30;

double Micros(Nanos t) { return static_cast<double>(t.count()) / 1000.0; }

}  // namespace

bool Fits(double measured_us, Nanos nominal, bool mark) {
  const double n = Micros(nominal);
  const double low = n * (1 - kRelative) - (mark ? 0 : kSkewUs);
  const double high = n * (1 + kRelative) + (mark ? kSkewUs : 0);
  return measured_us >= low && measured_us <= high;
}

std::optional<int> Units(double measured_us, Nanos unit, bool mark) {
  const double u = Micros(unit);
  const double skew = std::min(kBiphaseSkewUs, u / 5);
  const double corrected = measured_us + (mark ? -skew : skew);
  const double units = std::round(corrected / u);
  if (units < 1 || std::abs(corrected - units * u) > kBiphaseSlack * u) return std::nullopt;
  return static_cast<int>(units);
}
