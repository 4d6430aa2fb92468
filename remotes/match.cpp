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

double BiphaseCorrected(double measured_us, double unit_us, bool mark) {
  const double skew = std::min(kBiphaseSkewUs, unit_us / 5);
  return measured_us + (mark ? -skew : skew);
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

}  // namespace remotes
