#pragma once

#include <atomic>
#include <chrono>
#include <optional>

namespace presenter {

// When a presenter shows the screen. A change is shown at once, unless the
// last frame that showed anything was less than a frame period ago: then
// the changes that come meanwhile are shown together when the period has
// passed, so that a flood of prints costs at most one frame a period.
// After a frame that showed something new the presenter looks again a
// period later by itself, without being woken for every change (a wake
// costs a round trip through the desktop or a thread switch), until a look
// finds nothing new.
//
// The presenter's thread calls everything but NeedsWake, which the change
// listener calls on the printing thread. Times come from the caller, so
// that the pacing is the same for every clock.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // Printed text shows within about this long; a line-rate stream of dots
  // costs 100 frames a second.
  static constexpr Clock::duration kFramePeriod = std::chrono::milliseconds(10);

  // Whether a change must wake the presenter: not while it looks by itself.
  bool NeedsWake() const { return !looking_.load(); }
  // Something is to be shown: a change of the screen, or the desktop lost the picture.
  void Wanted() { wanted_ = true; }
  // When the next frame is due; nothing when the presenter may sleep until woken.
  std::optional<Clock::time_point> Due() const;
  bool IsDue(Clock::time_point now) const;
  // Before looking at the screen: a change that the look misses wakes the presenter.
  void Looking();
  // After the frame made at `now`; `showed_change` when it had anything new.
  void Shown(Clock::time_point now, bool showed_change);

 private:
  bool wanted_ = true;  // the first frame paints everything
  std::atomic<bool> looking_{false};
  Clock::time_point next_frame_{};
};

}  // namespace presenter
