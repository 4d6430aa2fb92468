#pragma once

#include <algorithm>
#include <cmath>

namespace remotes {

// The rules below, inline as the recognisers ask them for every duration.
inline constexpr double kFitRelative = 0.20;
inline constexpr double kFitSkewUs = 200.0;
// irdump times in whole counts of 32 us.
inline constexpr double kFitCountUs = 32.0;
inline constexpr double kFitBiphaseSkewUs = 100.0;
inline constexpr double kFitBiphaseSlack = 0.30;
inline constexpr double kFitPeriodRelative = 0.05;
inline constexpr double kFitPeriodUs = 50.0;

// The receiver's skew that a biphase duration of `unit_us` half-bits takes
// back, and the duration with it taken back.
inline double BiphaseSkew(double unit_us) { return std::min(kFitBiphaseSkewUs, unit_us / 5); }
inline double BiphaseCorrected(double measured_us, double unit_us, bool mark) {
  return measured_us + (mark ? -BiphaseSkew(unit_us) : BiphaseSkew(unit_us));
}

// Whether a measured duration fits a nominal one. Receivers stretch marks
// and shorten spaces: the demodulator switches on late and off later still
// (real modules by 50 to 150 us, irsim by its skew of one count), and
// irdump's timer adds its own 3.2 us. So a measured mark fits a nominal
// length when it is up to 20 % shorter or up to 20 % plus 200 us longer, and
// a space when it is up to 20 % longer or up to 20 % plus 200 us shorter.
// A mark may also be one count of 32 us shorter than 20 % off, as irdump
// times in whole counts and the shortest marks are only five of them.
inline bool Fits(double measured_us, double nominal_us, bool mark) {
  const double low = nominal_us * (1 - kFitRelative) - (mark ? kFitCountUs : kFitSkewUs);
  const double high = nominal_us * (1 + kFitRelative) + (mark ? kFitSkewUs : 0);
  return measured_us >= low && measured_us <= high;
}

// The same for a duration of biphase coding: whole half-bits of `unit_us`
// after taking back up to 100 us (a fifth of a half-bit at most) of that
// skew, with 30 % of a half-bit off.
inline bool FitsHalves(double measured_us, double nominal_us, double unit_us, bool mark) {
  return std::abs(BiphaseCorrected(measured_us, unit_us, mark) - nominal_us) <=
         kFitBiphaseSlack * unit_us;
}

// A bit's mark and space together, which the receiver's skew leaves as sent:
// 5 % plus 50 us off, for codings whose space lengths lie closer together
// than the skew.
inline bool FitsPeriod(double measured_us, double nominal_us) {
  return std::abs(measured_us - nominal_us) <= nominal_us * kFitPeriodRelative + kFitPeriodUs;
}

// Whether a nominal length that grows on to `nominal_us` can still fit the
// measured duration: the longest nominal length that each rule above takes.
inline double LongestFitting(double measured_us, double unit_us, bool mark, bool biphase) {
  if (biphase) return BiphaseCorrected(measured_us, unit_us, mark) + kFitBiphaseSlack * unit_us;
  return (measured_us + (mark ? kFitCountUs : kFitSkewUs)) / (1 - kFitRelative);
}

// The longest measured space that any rule above lets fit a nominal space of
// at most `space_us` after a mark of at most `mark_us`, in a coding of
// `unit_us`.
double LongestFittingSpace(double space_us, double mark_us, double unit_us);

}  // namespace remotes
