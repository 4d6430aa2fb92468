#include "screen/presenter/cursor_blink.h"

namespace presenter {

CursorBlink::Mark CursorBlink::At(Clock::time_point now, bool reading, int row, int column) {
  if (reading && (!reading_ || row != row_ || column != column_)) start_ = now;
  reading_ = reading;
  row_ = row;
  column_ = column;
  now_ = now;
  if (!reading) return {};
  const auto halves = (now - start_) / kHalfPeriod;
  return {halves % 2 == 0, row, column};
}

std::optional<CursorBlink::Clock::time_point> CursorBlink::NextChange() const {
  if (!reading_) return std::nullopt;
  const auto halves = (now_ - start_) / kHalfPeriod;
  return start_ + (halves + 1) * kHalfPeriod;
}

}  // namespace presenter
