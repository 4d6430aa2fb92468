#include "screen/presenter/frame_pacer.h"

namespace presenter {

std::optional<FramePacer::Clock::time_point> FramePacer::Due() const {
  if (!wanted_ && !looking_.load()) return std::nullopt;
  return next_frame_;
}

bool FramePacer::IsDue(Clock::time_point now) const {
  const std::optional<Clock::time_point> due = Due();
  return due && now >= *due;
}

void FramePacer::Looking() {
  wanted_ = false;
  looking_ = false;
}

// A look that found nothing new showed nothing: the period runs from the
// last frame that did, so a change that comes just after an empty look is
// not held back for a whole period more.
void FramePacer::Shown(Clock::time_point now, bool showed_change) {
  if (showed_change) next_frame_ = now + kFramePeriod;
  looking_ = showed_change;
}

}  // namespace presenter
