#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/serial/serial_port.h"
#include "screen/text_screen.h"

// A serial port driven by a script. Each OpenPort takes the next scripted
// opening: its result, the bytes that wait once it is open, and what happens
// when the port is closed again. Each WaitForInput runs the next scripted
// step (deliver bytes, queue keys, look at the screen). When the script has
// run out, the test fails and Escape is queued so that the main loop ends.
class FakeSerialPort : public serial::SerialPort {
 public:
  struct Opening {
    int result = 0;
    std::vector<uint8_t> bytes;
    std::function<void()> on_close;
    std::string failure;
  };

  explicit FakeSerialPort(screen::TextScreen& screen) : screen_(screen) {}

  void ScriptOpening(std::vector<uint8_t> bytes = {}, std::function<void()> on_close = {}) {
    openings_.push_back({0, std::move(bytes), std::move(on_close), {}});
  }
  void ScriptFailedOpening(std::string failure = {}) {
    openings_.push_back({1, {}, {}, std::move(failure)});
  }
  void ScriptWait(std::function<void()> step) { waits_.push_back(std::move(step)); }
  // Bytes arriving on the line; they are lost while the port is closed.
  void Deliver(const std::vector<uint8_t>& bytes);

  int OpenPort(std::string_view port_spec) override;
  bool ByteWaiting() override;
  bool ReadByte(uint8_t& byte) override;
  void ClosePort() override;
  std::string OpenFailure() const override { return failure_; }
  void WaitForInput() override;
  void WakeUp() override {}

  bool IsOpen() const { return open_; }
  const std::vector<std::string>& OpenedSpecs() const { return specs_; }
  int CloseCount() const { return close_count_; }

 private:
  screen::TextScreen& screen_;
  std::deque<Opening> openings_;
  std::deque<std::function<void()>> waits_;
  std::deque<uint8_t> input_;
  std::function<void()> on_close_;
  std::vector<std::string> specs_;
  std::string failure_;
  bool open_ = false;
  int close_count_ = 0;
};

// Queues the keys of `answer` followed by Enter.
void QueueAnswer(screen::TextScreen& screen, std::string_view answer);
