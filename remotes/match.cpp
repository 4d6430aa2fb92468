#include "remotes/match.h"

#include <algorithm>
#include <cmath>

namespace remotes {

namespace {

constexpr double kRelative = 0.20;
constexpr double kSkewUs = 200.0;
// irdump times in whole counts of 32 us.
constexpr double kCountUs = 32.0;
constexpr double kBiphaseSkewUs = 100.0;
constexpr double kBiphaseSlack = 0.30;
constexpr double kPeriodRelative = 0.05;
constexpr double kPeriodUs = 50.0;

double BiphaseSkew(double unit_us) { return std::min(kBiphaseSkewUs, unit_us / 5); }

double BiphaseCorrected(double measured_us, double unit_us, bool mark) {
  return measured_us + (mark ? -BiphaseSkew(unit_us) : BiphaseSkew(unit_us));
}

}  // namespace

bool Fits(double measured_us, double nominal_us, bool mark) {
  const double low = nominal_us * (1 - kRelative) - (mark ? kCountUs : kSkewUs);
  const double high = nominal_us * (1 + kRelative) + (mark ? kSkewUs : 0);
  return measured_us >= low && measured_us <= high;
}

bool FitsHalves(double measured_us, double nominal_us, double unit_us, bool mark) {
  return std::abs(BiphaseCorrected(measured_us, unit_us, mark) - nominal_us) <=
         kBiphaseSlack * unit_us;
}

bool FitsPeriod(double measured_us, double nominal_us) {
  return std::abs(measured_us - nominal_us) <= nominal_us * kPeriodRelative + kPeriodUs;
}

double LongestFitting(double measured_us, double unit_us, bool mark, bool biphase) {
  if (biphase) return BiphaseCorrected(measured_us, unit_us, mark) + kBiphaseSlack * unit_us;
  return (measured_us + (mark ? kCountUs : kSkewUs)) / (1 - kRelative);
}

double LongestFittingSpace(double space_us, double mark_us, double unit_us) {
  const double pulse = space_us * (1 + kRelative);
  // The correction lengthens a measured space.
  const double biphase = space_us + kBiphaseSlack * unit_us - BiphaseSkew(unit_us);
  // A bit's period holds a mark measured no shorter than Fits lets it be.
  const double shortest_mark = mark_us * (1 - kRelative) - kCountUs;
  const double period =
      (space_us + mark_us) * (1 + kPeriodRelative) + kPeriodUs - std::max(0.0, shortest_mark);
  return std::max({pulse, biphase, period});
}

}  // namespace remotes
