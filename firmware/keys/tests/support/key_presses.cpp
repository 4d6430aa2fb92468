/*
 * Plays key presses into the simulated board and judges the bytes that come back. PlayPresses
 * distorts each frame with Received, plays it, and notes for the learned remote which byte is due
 * and in which window of time; CompareBytes then holds the board's bytes against that list. Times
 * are nanoseconds since the board's start, turned into cycles only where the board is driven. The
 * random generator is shared by reference, so adding or reordering draws changes everything after
 * them for the same seed.
 */
#include "support/key_presses.h"

#include <algorithm>
#include <sstream>

namespace {

using std::chrono::milliseconds;

// The time from a frame's end to its byte: the wait for silence after it,
// the decoder's work and the byte's way to the UART.
constexpr Nanos kNamingTime = milliseconds(5);
// And the margin of a release on the repeat gap.
constexpr Nanos kReleaseMargin = milliseconds(9);
// The unit of the learned repeat gap: a gap of 5000 is 160 ms.
constexpr Nanos kCount{32'000};

// Plays a frame after `idle` of silence, from `now`; returns its end.
Nanos PlayFrame(SimulatedBoard& board, Nanos& now, Nanos idle, const std::vector<Nanos>& frame) {
  // With an empty frame this only lets the silence pass.
  now += idle;
  // Multiplying before dividing keeps the fraction of a second; at 16 MHz the product fits 64 bits
  // up to about 1150 s.
  board.RunUntil(board.frequency() * static_cast<uint64_t>(now.count()) / 1'000'000'000);
  std::vector<uint64_t> cycles;
  for (const Nanos duration : frame) {
    // `now` stays in exact nanoseconds, so the rounding of single durations to cycles doesn't add
    // up from frame to frame.
    now += duration;
    cycles.push_back(board.frequency() * static_cast<uint64_t>(duration.count()) / 1'000'000'000);
  }
  PlaySignal(board, cycles);
  return now;
}

std::string Seconds(Nanos time) {
  std::ostringstream text;
  text << time.count() / 1e9 << " s";
  return text.str();
}

}  // namespace

std::vector<Nanos> Received(const std::vector<Nanos>& frame, const Reception& reception,
                            std::mt19937& random) {
  std::uniform_int_distribution<int64_t> jitter(-reception.jitter.count(),
                                                reception.jitter.count());
  std::vector<Nanos> durations;
  for (size_t i = 0; i < frame.size(); ++i) {
    // Frames begin with a mark, so even entries are marks and odd ones spaces.
    const Nanos stretch = i % 2 == 0 ? reception.stretch : -reception.stretch;
    const Nanos moved = frame[i] + stretch + Nanos(jitter(random));
    // The clock error scales the stretch and jitter too: a 560 us mark stretched by 150 us at 2 %
    // becomes 710 * 1.02 = 724.2 us. A space must be longer than stretch and jitter together, or
    // it turns negative.
    durations.push_back(Nanos(static_cast<int64_t>(moved.count() * (1 + reception.clock_error))));
  }
  return durations;
}

std::vector<Press> MixedPresses(std::span<const TestRemote> remotes, size_t learned,
                                std::mt19937& random) {
  std::vector<size_t> order(remotes[learned].keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  std::vector<Press> presses;
  for (size_t i = 0; i < order.size(); ++i) {
    presses.push_back({learned, order[i], i % 4 == 0 ? milliseconds(1000) : Nanos{}});
    for (int foreign = 0; foreign < 3; ++foreign) {
      size_t remote = random() % (remotes.size() - 1);
      // Skips the learned remote without a second draw: with 8 remotes and number 2 learned, draws
      // 0 and 1 stay and 2 to 6 become 3 to 7. The list needs at least two remotes, or the modulo
      // above divides by zero.
      remote += remote >= learned;
      presses.push_back({remote, random() % remotes[remote].keys.size(), Nanos{}});
    }
  }
  return presses;
}

std::vector<ExpectedByte> PlayPresses(SimulatedBoard& board, std::span<const TestRemote> remotes,
                                      size_t learned, uint16_t repeat_gap,
                                      std::span<const Press> presses, const Reception& reception,
                                      std::mt19937& random) {
  const Nanos gap = repeat_gap * kCount;
  std::vector<int> toggles(remotes.size());
  std::vector<ExpectedByte> expected;
  Nanos now = milliseconds(200);
  board.RunUntil(board.frequency() / 5);
  for (const Press& press : presses) {
    const TestRemote& remote = remotes[press.remote];
    const RemoteKey& key = remote.keys[press.key];
    // Flips with each press of the same remote and stays the same through all frames of one press.
    const int toggle = toggles[press.remote]++ % 2;
    // Whole periods only: 1000 ms at a period of 110 ms gives 9 further frames, 10 in all.
    const int holds = remote.holdable ? static_cast<int>(press.hold / remote.period) : 0;
    const int frames = std::max(remote.frames_per_press, 1 + holds);
    Nanos end{};
    for (int frame = 0; frame < frames; ++frame) {
      const std::vector<Nanos>& sent =
          frame > 0 && !remote.repeat.empty() ? remote.repeat : key.frames[toggle];
      // The previous release is due at most 9 ms after the gap, so 150 ms more puts its byte
      // before this press.
      const Nanos idle = frame == 0 ? gap + milliseconds(150) : Nanos{};
      const Nanos start = now + idle;
      end = PlayFrame(board, now, idle, Received(sent, reception, random));
      if (press.remote == learned) {
        const uint8_t value = frame == 0 ? static_cast<uint8_t>('0' + press.key) : '+';
        expected.push_back(
            {value, end, end + kNamingTime, (frame == 0 ? "press of " : "repeat of ") + key.name});
      }
      // The next frame starts a period after this one, on the remote's clock.
      const auto period =
          Nanos(static_cast<int64_t>(remote.period.count() * (1 + reception.clock_error)));
      // Moves `now` to the next frame's start, which is why later frames have no idle time of
      // their own. A frame must be shorter than the period.
      if (frame + 1 < frames) PlayFrame(board, now, start + period - now, {});
    }
    if (press.remote == learned) {
      // `end` is now the end of the press's last frame, from which the gap counts.
      expected.push_back({'-', end + gap, end + gap + kReleaseMargin, "release of " + key.name});
    }
  }
  // Runs on past the last release's window, so that its byte can still arrive.
  board.RunUntil(board.frequency() * static_cast<uint64_t>((now + gap + milliseconds(50)).count()) /
                 1'000'000'000);
  return expected;
}

std::string CompareBytes(const SimulatedBoard& board, const std::vector<UartByte>& sent,
                         const std::vector<ExpectedByte>& expected) {
  // Going to the longer list's end catches missing bytes as well as surplus ones.
  for (size_t i = 0; i < std::max(sent.size(), expected.size()); ++i) {
    if (i >= sent.size()) return "nothing came for the " + expected[i].what;
    const Nanos at(static_cast<int64_t>(sent[i].cycle * 1'000'000'000 / board.frequency()));
    std::ostringstream difference;
    difference << "byte " << i << " '" << sent[i].value << "' at " << Seconds(at);
    if (i >= expected.size()) return difference.str() + ", after every expected byte";
    const ExpectedByte& want = expected[i];
    if (sent[i].value != want.value || at < want.earliest || at > want.latest) {
      return difference.str() + ", but the " + want.what + " is '" + char(want.value) + "' from " +
             Seconds(want.earliest) + " to " + Seconds(want.latest);
    }
  }
  return "";
}
