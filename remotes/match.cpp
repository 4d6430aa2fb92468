#include "remotes/match.h"

namespace remotes {

double LongestFittingSpace(double space_us, double mark_us, double unit_us) {
  const double pulse = space_us * (1 + kFitRelative);
  // The correction lengthens a measured space.
  const double biphase = space_us + kFitBiphaseSlack * unit_us - BiphaseSkew(unit_us);
  // A bit's period holds a mark measured no shorter than Fits lets it be.
  const double shortest_mark = mark_us * (1 - kFitRelative) - kFitCountUs;
  const double period =
      (space_us + mark_us) * (1 + kFitPeriodRelative) + kFitPeriodUs - std::max(0.0, shortest_mark);
  return std::max({pulse, biphase, period});
}

}  // namespace remotes
