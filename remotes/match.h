#pragma once

namespace remotes {

// Whether a measured duration fits a nominal one. Receivers stretch marks
// and shorten spaces: the demodulator switches on late and off later still
// (real modules by 50 to 150 us, irsim by its skew of one count), and
// irdump's timer adds its own 3.2 us. So a measured mark fits a nominal
// length when it is up to 20 % shorter or up to 20 % plus 200 us longer, and
// a space when it is up to 20 % longer or up to 20 % plus 200 us shorter.
// A mark may also be one count of 32 us shorter than 20 % off, as irdump
// times in whole counts and the shortest marks are only five of them.
bool Fits(double measured_us, double nominal_us, bool mark);

// The same for a duration of biphase coding: whole half-bits of `unit_us`
// after taking back up to 100 us (a fifth of a half-bit at most) of that
// skew, with 30 % of a half-bit off.
bool FitsHalves(double measured_us, double nominal_us, double unit_us, bool mark);

// A bit's mark and space together, which the receiver's skew leaves as sent:
// 5 % plus 50 us off, for codings whose space lengths lie closer together
// than the skew.
bool FitsPeriod(double measured_us, double nominal_us);

// Whether a nominal length that grows on to `nominal_us` can still fit the
// measured duration: the longest nominal length that each rule above takes.
double LongestFitting(double measured_us, double unit_us, bool mark, bool biphase);

// The longest measured space that any rule above lets fit a nominal space of
// at most `space_us` after a mark of at most `mark_us`, in a coding of
// `unit_us`.
double LongestFittingSpace(double space_us, double mark_us, double unit_us);

}  // namespace remotes
