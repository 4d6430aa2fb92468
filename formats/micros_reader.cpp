/*
 * Turns alternating marks and spaces into counts, each transmission opening with a restart value.
 * A space is held back until a mark follows it, since only then is it part of the signal; a
 * timeout makes it idle time instead. Idle time adds up until the first mark of the next
 * transmission spends it on the restart value. CountsOf drives this for one named signal.
 */
#include "formats/micros_reader.h"

#include <algorithm>

namespace formats {

Nanos FromMicros(uint64_t micros) {
  // In nanoseconds this is 10^15, far inside 64 bits, where an unbounded number from a file could
  // overflow.
  constexpr uint64_t kLongest = 1'000'000'000'000;  // 11.6 days
  return std::chrono::microseconds(std::min(micros, kLongest));
}

void MicrosReader::Mark(Nanos length, int line) {
  if (sending_ && !space_) {
    failure_.At(line, "a pulse after a pulse; pulses and spaces must alternate");
    return;
  }
  if (!sending_) {
    counts_.push_back(protocol::RestartValue(idle_));
    sending_ = true;
  } else {
    Append(space_->length, space_->line);
    space_.reset();
  }
  Append(length, line);
}

void MicrosReader::Space(Nanos length, int line) {
  if (!sending_) {
    AddIdle(length);
  } else if (space_) {
    failure_.At(line, "a space after a space; pulses and spaces must alternate");
  } else {
    space_ = Timed{length, line};
  }
}

void MicrosReader::Timeout(Nanos length) {
  if (sending_) {
    // Restarts the sum: the idle time before this transmission already went into its restart
    // value.
    idle_ = Nanos{0};
    if (space_) AddIdle(space_->length);
    space_.reset();
    sending_ = false;
  }
  AddIdle(length);
}

void MicrosReader::AddIdle(Nanos length) {
  constexpr Nanos kMaxIdle = std::chrono::hours(1);  // beyond any restart value's reach
  idle_ = idle_.value_or(Nanos{0}) + std::min(length, kMaxIdle);
}

void MicrosReader::Append(Nanos length, int line) {
  const int64_t count = protocol::CountOf(length);
  if (count > protocol::kLongestDuration) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(length).count();
    failure_.At(line, std::to_string(micros) + " us comes to more than the " +
                          std::to_string(protocol::kLongestDuration) +
                          " counts (2.09 s) that a duration can hold");
    return;
  }
  counts_.push_back(static_cast<uint16_t>(count));
}

std::vector<uint16_t> CountsOf(const TimedSignal& signal, Failure& failure) {
  MicrosReader reader(failure);
  bool mark = true;
  for (const TimedDuration& d : signal.durations) {
    if (d.length <= Nanos{0}) {
      failure.At(d.line, "a duration of 0 us; every mark and space lasts a while");
      return {};
    }
    if (mark) {
      reader.Mark(d.length, d.line);
    } else {
      reader.Space(d.length, d.line);
    }
    mark = !mark;
  }
  // A signal of 9000, 4500, 560 and 40000 us gives a restart value and three counts: the last
  // space waits for a mark that never comes.
  return reader.Counts();
}

}  // namespace formats
