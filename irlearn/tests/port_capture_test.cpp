#include "irlearn/port_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

namespace irlearn {
namespace {

using ::testing::ElementsAre;
using Time = std::chrono::steady_clock::time_point;

// A port whose bytes come in bursts: each wait brings the next burst, or
// only lets time pass once none is left.
class BurstPort : public serial::SerialPort {
 public:
  explicit BurstPort(std::vector<std::vector<uint16_t>> bursts) {
    for (const std::vector<uint16_t>& burst : bursts) {
      std::deque<uint8_t> bytes;
      for (const uint16_t count : burst) {
        bytes.push_back(static_cast<uint8_t>(count >> 8));
        bytes.push_back(static_cast<uint8_t>(count));
      }
      bursts_.push_back(bytes);
    }
  }
  int OpenPort(std::string_view spec) override {
    opened.emplace_back(spec);
    return open_result;
  }
  bool ByteWaiting() override { return !input_.empty(); }
  bool ReadByte(uint8_t& byte) override {
    byte = input_.front();
    input_.pop_front();
    return true;
  }
  void ClosePort() override { ++closed; }
  std::string OpenFailure() const override { return "COM3: no such device"; }
  void WaitForInput() override {
    now += std::chrono::milliseconds(20);
    if (bursts_.empty()) return;
    input_ = bursts_.front();
    bursts_.pop_front();
  }
  void WakeUp() override {}

  Time now;
  int open_result = 0;
  std::vector<std::string> opened;
  int closed = 0;

 private:
  std::deque<std::deque<uint8_t>> bursts_;
  std::deque<uint8_t> input_;
};

CapturedPress Capture(BurstPort& port) {
  return CapturePress(port, 3, [&port] { return port.now; });
}

TEST(CapturePressTest, TakesOneTransmissionAfterTheOpenUntilTheLineIsSilent) {
  // The tail of an earlier transmission, then a press, then the line rests.
  BurstPort port({{40, 20}, {0xFFF0, 280, 140}, {18, 1200, 280, 70, 18}});
  const CapturedPress press = Capture(port);
  EXPECT_THAT(press.counts, ElementsAre(0xFFF0, 280, 140, 18, 1200, 280, 70, 18));
  EXPECT_THAT(port.opened, ElementsAre("COM3:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME"));
  EXPECT_EQ(port.closed, 1);
  // The press ended only once the line had been silent for the whole end time.
  EXPECT_GE(port.now - Time{}, kPressEndSilence);
}

TEST(CapturePressTest, NextRestartValueEndsThePress) {
  BurstPort port({{0xFFF0, 280, 140, 18, 0xFF20, 280}});
  EXPECT_THAT(Capture(port).counts, ElementsAre(0xFFF0, 280, 140, 18));
}

TEST(CapturePressTest, WaitsForThePressAsLongAsItTakes) {
  std::vector<std::vector<uint16_t>> bursts(100);
  bursts.push_back({0xFFF0, 30});
  BurstPort port(bursts);
  EXPECT_THAT(Capture(port).counts, ElementsAre(0xFFF0, 30));
}

TEST(CapturePressTest, PortThatDoesNotOpenSaysWhy) {
  BurstPort port({});
  port.open_result = 1;
  const CapturedPress press = Capture(port);
  EXPECT_EQ(press.failure, "COM3: no such device");
  EXPECT_TRUE(press.counts.empty());
  EXPECT_EQ(port.closed, 0);
}

}  // namespace
}  // namespace irlearn
