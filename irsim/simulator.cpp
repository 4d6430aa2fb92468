/*
 * Decides what to send and when, leaving the port and the clock to its caller, who passes `now`
 * in. Port events and keys change its state; Press and SendOnOpen build transmissions and queue
 * their bytes in pending_. In each round Advance comes first, as it queues what has fallen due;
 * Writable then offers the bytes that may go, and Written must report how many were taken.
 * NextWake says when the next round is needed, and messages gather until TakeMessages.
 */
#include "irsim/simulator.h"

#include <algorithm>
#include <cstdio>

#include "formats/printable.h"
#include "protocol/line_protocol.h"

namespace {

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

std::string Seconds(std::chrono::milliseconds time) {
  std::string text = std::to_string(time.count() / 1000);
  const int64_t fraction = time.count() % 1000;
  if (fraction > 0) {
    // Adding 1000 keeps the leading zeros: 1050 ms leaves 50, which becomes '1050', then '050',
    // then '05', so the text is '1.05'. 2000 ms gives just '2'.
    std::string digits = std::to_string(1000 + fraction).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text;
}

}  // namespace

std::vector<std::string> BannerLines(const Options& options, const std::string& device,
                                     const std::vector<formats::Signal>& replay) {
  const std::string port = protocol::PortName(options.port);
  const std::string title(InfoOf(options.coding).title);
  const std::string what = options.trigger == Trigger::kReplay
                               ? "replaying " + formats::Printable(options.replay_file)
                               : "sending " + title + " frames";
  std::vector<std::string> lines{what + " on " + port + " (" + device + "); type " +
                                 std::to_string(options.port) + " at irdump's port prompt"};
  switch (options.trigger) {
    case Trigger::kKeys:
      lines.push_back("every key sends a frame; q quits");
      break;
    case Trigger::kEvery:
      lines.push_back("a frame every " + Seconds(options.every) + " s; q or Ctrl-C quits");
      break;
    case Trigger::kBurst:
      lines.push_back("a burst of " + std::to_string(options.burst) + " frames each time a " +
                      "program opens " + port + "; q or Ctrl-C quits");
      break;
    case Trigger::kReplay:
      if (replay.size() == 1) {
        lines.push_back(std::to_string(replay[0].counts.size()) + " values each time a program " +
                        "opens " + port + "; q or Ctrl-C quits");
      } else {
        lines.push_back(std::to_string(replay.size()) + " signals in turn, one each time a " +
                        "program opens " + port + "; q or Ctrl-C quits");
      }
      break;
  }
  return lines;
}

Simulator::Simulator(const Options& options, std::vector<formats::Signal> replay)
    : options_(options),
      replay_(std::move(replay)),
      port_name_(protocol::PortName(options.port)),
      receiver_(options.jitter, options.skew, options.seed),
      pacer_(options.pace == Pace::kLine ? protocol::kLineBytesPerSecond : 0) {}

void Simulator::Start(Nanos now) {
  // The first press is due at once and is made by the next Advance.
  if (options_.trigger == Trigger::kEvery) next_press_ = now;
}

void Simulator::PortOpened(Nanos now) {
  // Only the first program starts a new opening; one that joins later gets no burst or replay of
  // its own.
  if (++listeners_ > 1) return;
  ready_at_ = now + kSettleTime;
  sent_since_open_ = false;
  Say("a program opened " + port_name_);
}

void Simulator::PortListening(Nanos now) {
  // Taking the minimum means that this can shorten the settling time set by PortOpened but not
  // lengthen it.
  if (listeners_ > 0) ready_at_ = std::min(ready_at_, now);
}

void Simulator::PortClosed() {
  // A close without a counted open is ignored, and while another program still listens the queue
  // goes on.
  if (listeners_ == 0 || --listeners_ > 0) return;
  if (Waiting()) {
    Say(port_name_ + " closed; " + std::to_string(pending_.size() - sent_) +
        " bytes were not sent");
  } else {
    Say(port_name_ + " closed");
  }
  // The rest is dropped so that the next program to open the port does not start in the middle of
  // an old transmission.
  pending_.clear();
  sent_ = 0;
  pacing_ = false;
}

void Simulator::KeyPressed(char key, Nanos now) {
  if (key == 'q') {
    finished_ = true;
  } else if (options_.trigger == Trigger::kKeys) {
    Press(now);
  }
}

void Simulator::KeysEnded() {
  // With this trigger nothing more could be sent; the others go on without a keyboard.
  if (options_.trigger == Trigger::kKeys) finished_ = true;
}

void Simulator::Advance(Nanos now) {
  if (next_press_ && now >= *next_press_) {
    // The press gets its planned time, not `now`, so late wakes do not add up. With a frame every
    // 100 ms, a wake at 103 for the press at 100 plans the next at 200; a wake at 350 plans it at
    // 450.
    Press(*next_press_);
    *next_press_ += options_.every;
    // After a stall (a suspended process) go on from now instead of catching up.
    if (*next_press_ <= now) *next_press_ = now + options_.every;
  }
  const bool on_open = options_.trigger == Trigger::kBurst || options_.trigger == Trigger::kReplay;
  if (on_open && Ready(now) && !sent_since_open_) SendOnOpen(now);
}

std::span<const uint8_t> Simulator::Writable(Nanos now) {
  if (!Waiting() || !Ready(now)) return {};
  if (!pacing_) {
    // Pacing begins when the first bytes can go, not when they were queued, so the settling time
    // does not count. The flag keeps later calls from starting it again.
    pacer_.Start(now);
    pacing_ = true;
  }
  const size_t waiting = pending_.size() - sent_;
  // Points into pending_, so it must be used before the next call that queues, takes or clears
  // bytes.
  return {pending_.data() + sent_, pacer_.Allowed(now, waiting)};
}

void Simulator::Written(size_t count) {
  sent_ += count;
  pacer_.Sent(count);
  // Sent bytes stay in front of sent_ until the queue is empty, which saves moving the rest after
  // each write.
  if (sent_ == pending_.size()) {
    pending_.clear();
    sent_ = 0;
    pacing_ = false;
  }
}

std::optional<Nanos> Simulator::NextWake(bool line_full) const {
  std::optional<Nanos> wake = next_press_;
  const auto consider = [&wake](Nanos at) { wake = wake ? std::min(*wake, at) : at; };
  const bool on_open = options_.trigger == Trigger::kBurst || options_.trigger == Trigger::kReplay;
  // Without a listener nothing can go out, so only a timed press is worth waking for.
  if (listeners_ == 0) return wake;
  if (on_open && !sent_since_open_) consider(ready_at_);
  // With a full line the time of the next byte may already be past and would wake the caller over
  // and over; it waits for room instead.
  if (Waiting() && !line_full) {
    consider(pacing_ ? std::max(ready_at_, pacer_.NextByteAt()) : ready_at_);
  }
  return wake;
}

std::vector<std::string> Simulator::TakeMessages() {
  std::vector<std::string> taken;
  taken.swap(messages_);
  return taken;
}

KeyCode Simulator::NextKey() {
  KeyCode key;
  key.address = options_.address.value_or(0);
  // Without a fixed command the presses count up from 0 to max_command and start over.
  key.command = options_.command.value_or(presses_ % (InfoOf(options_.coding).max_command + 1));
  // Changes with each press even when the command stays the same; in RC-5 this is how a receiver
  // tells a new press from a held key.
  key.toggle = presses_ % 2 == 1;
  ++presses_;
  return key;
}

std::string Simulator::Describe(const KeyCode& key) const {
  // A NEC address above 0xFF needs 16 bits, so it is shown with four digits: 0x1234 but 0x12.
  const bool wide = options_.coding == Coding::kNec && key.address > 0xFF;
  std::string text = std::string(InfoOf(options_.coding).title) + " address " +
                     Hex(key.address, wide ? 4 : 2) + " command " + Hex(key.command, 2);
  if (options_.coding == Coding::kRc5) text += key.toggle ? " toggle 1" : " toggle 0";
  if (options_.repeats > 0) text += " and " + std::to_string(options_.repeats) + " repeats";
  return text;
}

std::optional<Nanos> Simulator::IdleBefore(Nanos start) const {
  if (!last_end_) return std::nullopt;
  // Not negative as long as `start` comes from NextStart, which puts it at or after the last end
  // plus the threshold.
  return start - *last_end_;
}

// When a new transmission can start: the remote finishes one press before the
// next begins, and the board starts a new transmission only after the line
// has been idle for the restart rule's threshold.
Nanos Simulator::NextStart(Nanos now) const {
  return last_end_ ? std::max(now, *last_end_ + protocol::kIdleThreshold) : now;
}

void Simulator::Press(Nanos now) {
  const Nanos start = NextStart(now);
  const KeyCode key = NextKey();
  const Transmission sent = BuildTransmission(options_.coding, std::span(&key, 1), options_.repeats,
                                              IdleBefore(start), receiver_);
  // Set only after IdleBefore has used the old value. A press that nobody receives still moves it,
  // as the remote would have been sending all the same.
  last_end_ = start + sent.length;
  if (listeners_ == 0) {
    Say(Describe(key) + " lost: no program has " + port_name_ + " open");
    return;
  }
  Queue(sent.counts);
  Say(Describe(key) + ": " + std::to_string(sent.counts.size() - 1) + " durations");
}

void Simulator::SendOnOpen(Nanos now) {
  // Keeps Advance from sending again until the next PortOpened clears it.
  sent_since_open_ = true;
  if (options_.trigger == Trigger::kReplay) {
    // Needs at least one signal, or the remainder divides by zero. With three signals the fourth
    // opening sends the first again. The position carries on across openings.
    const formats::Signal& signal = replay_[next_replay_++ % replay_.size()];
    Queue(signal.counts);
    const std::string name =
        signal.name.empty() ? "" : ", signal '" + formats::Printable(signal.name) + "'";
    Say("replaying " + formats::Printable(options_.replay_file) + name + ": " +
        std::to_string(signal.counts.size()) + " values");
    return;
  }
  const Nanos start = NextStart(now);
  std::vector<KeyCode> keys;
  // The frames of a burst go into one transmission, so the idle time before it is worked out once,
  // while each frame still gets its own command and toggle.
  for (int i = 0; i < options_.burst; ++i) keys.push_back(NextKey());
  const Transmission sent =
      BuildTransmission(options_.coding, keys, options_.repeats, IdleBefore(start), receiver_);
  last_end_ = start + sent.length;
  Queue(sent.counts);
  Say("a burst of " + std::to_string(options_.burst) + " " +
      std::string(InfoOf(options_.coding).title) +
      " frames: " + std::to_string(sent.counts.size() - 1) + " durations");
}

void Simulator::Queue(const std::vector<uint16_t>& counts) {
  const std::vector<uint8_t> bytes = line_ ? line_(counts) : protocol::EncodeCounts(counts);
  // Goes behind bytes still waiting, so presses made faster than the line can carry them are sent
  // in order.
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

void Simulator::Say(std::string message) { messages_.push_back(std::move(message)); }
