/*
 * Plays a scripted serial port to the code under test. OpenPort and WaitForInput consume their
 * queues from the front, and a call beyond the script is recorded as a test failure.
 */
#include "fake_serial_port.h"

#include <gtest/gtest.h>

#include <utility>

namespace {
constexpr int32_t kEscape = 27;
constexpr int32_t kEnter = 13;
}  // namespace

void FakeSerialPort::Deliver(const std::vector<uint8_t>& bytes) {
  if (open_) input_.insert(input_.end(), bytes.begin(), bytes.end());
}

int FakeSerialPort::OpenPort(std::string_view port_spec) {
  EXPECT_FALSE(open_) << "opened twice";
  specs_.emplace_back(port_spec);
  Opening opening;
  if (openings_.empty()) {
    ADD_FAILURE() << "unscripted OpenPort " << port_spec;
  } else {
    opening = std::move(openings_.front());
    openings_.pop_front();
  }
  // Set before the result is looked at, so OpenFailure tells of this opening alone; a successful
  // one scripted without a reason clears the last.
  failure_ = opening.failure;
  if (opening.result != 0) return opening.result;
  open_ = true;
  input_.assign(opening.bytes.begin(), opening.bytes.end());
  on_close_ = std::move(opening.on_close);
  return 0;
}

bool FakeSerialPort::ByteWaiting() { return open_ && !input_.empty(); }

bool FakeSerialPort::ReadByte(uint8_t& byte) {
  if (!ByteWaiting()) return false;
  byte = input_.front();
  input_.pop_front();
  return true;
}

void FakeSerialPort::ClosePort() {
  open_ = false;
  input_.clear();
  ++close_count_;
  // The callback is taken out before it runs, so a second ClosePort does not repeat it.
  if (on_close_) std::exchange(on_close_, {})();
}

void FakeSerialPort::WaitForInput() {
  if (waits_.empty()) {
    ADD_FAILURE() << "unscripted WaitForInput";
    screen_.QueueKey(kEscape);
    return;
  }
  // The step leaves the queue before it runs, so it may script further waits itself.
  const std::function<void()> step = std::move(waits_.front());
  waits_.pop_front();
  step();
}

void QueueAnswer(screen::TextScreen& screen, std::string_view answer) {
  for (const char c : answer) screen.QueueKey(static_cast<uint8_t>(c));
  screen.QueueKey(kEnter);
}
