#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/capture_reader.h"
#include "irsim/options.h"
#include "irsim/pacer.h"
#include "irsim/transmission.h"
#include "protocol/byte_stream.h"

// What irsim says when its port is ready: where it is and how to use it.
std::vector<std::string> BannerLines(const Options& options, const std::string& device,
                                     const std::vector<formats::Signal>& replay);

// A program that opens the port sets it up and flushes its input first, so
// that bytes sent before would be lost. irsim sends as soon as it sees that
// flush (PortListening); for a program that never flushes, bytes wait this
// long after the open, well below anything a person notices.
inline constexpr Nanos kSettleTime = std::chrono::milliseconds(200);

// The microcontroller's side of the line, free of any system call: it is
// told about keys, time and the port being opened and closed, and hands out
// the bytes to write. Bytes meant for a port that no program has open are
// lost, as on the real line.
class Simulator {
 public:
  // Turns the counts of a transmission into the bytes that the line carries.
  using Line = std::function<std::vector<uint8_t>(std::span<const uint16_t> counts)>;

  // `replay` holds the signals that a replay sends, one per opening of the
  // port in turn; empty for the other triggers.
  Simulator(const Options& options, std::vector<formats::Signal> replay);

  // By default the counts are sent as they are, two bytes each.
  void SendThrough(Line line) { line_ = std::move(line); }
  void Start(Nanos now);
  void PortOpened(Nanos now);
  // The program that opened the port has flushed its input: it listens.
  void PortListening(Nanos now);
  void PortClosed();
  void KeyPressed(char key, Nanos now);
  // The keys' input ended; in key mode that ends the program.
  void KeysEnded();
  // Does what is due by `now`: timed frames, the send after an open.
  void Advance(Nanos now);

  // The bytes that the line may carry by `now`; the pacing starts with the
  // first call that finds bytes waiting.
  std::span<const uint8_t> Writable(Nanos now);
  void Written(size_t count);
  bool Waiting() const { return sent_ < pending_.size(); }
  bool PortInUse() const { return listeners_ > 0; }

  // The next time at which Advance or Writable has more to do, if any;
  // while the line is full only the timers count.
  std::optional<Nanos> NextWake(bool line_full) const;
  bool Finished() const { return finished_; }
  std::vector<std::string> TakeMessages();

 private:
  bool Ready(Nanos now) const { return listeners_ > 0 && now >= ready_at_; }
  KeyCode NextKey();
  std::string Describe(const KeyCode& key) const;
  void Press(Nanos now);
  void SendOnOpen(Nanos now);
  Nanos NextStart(Nanos now) const;
  std::optional<Nanos> IdleBefore(Nanos start) const;
  void Queue(const std::vector<uint16_t>& counts);
  void Say(std::string message);

  Options options_;
  std::vector<formats::Signal> replay_;
  size_t next_replay_ = 0;
  std::string port_name_;
  Receiver receiver_;
  Pacer pacer_;
  uint32_t presses_ = 0;
  std::optional<Nanos> last_end_;    // when the last transmission's signal ended
  std::optional<Nanos> next_press_;  // --every
  int listeners_ = 0;
  Nanos ready_at_{0};
  bool sent_since_open_ = false;
  std::vector<uint8_t> pending_;
  size_t sent_ = 0;
  bool pacing_ = false;
  bool finished_ = false;
  std::vector<std::string> messages_;
  Line line_;
};
