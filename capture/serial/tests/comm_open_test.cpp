// The steps that open a port on the Windows serial driver, against a driver
// that records its calls and can refuse any one of them.
#include "capture/serial/comm_open.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

class RecordingDriver : public serial::CommDriver {
 public:
  uint32_t LastError() override { return error; }
  std::string ErrorText(uint32_t code) override { return "error " + std::to_string(code); }

  bool Open(const std::string& device_name) override {
    opened_name = device_name;
    return Call("Open");
  }
  bool GetProperties(serial::CommProperties& read) override {
    read = properties;
    return Call("GetProperties");
  }
  bool SetQueues(const serial::CommQueues& set) override {
    queues = set;
    return Call("SetQueues");
  }
  bool GetTimeouts(serial::CommTimeouts& read) override {
    read = timeouts;
    return Call("GetTimeouts");
  }
  bool SetTimeouts(const serial::CommTimeouts& set) override {
    written_timeouts = set;
    return Call("SetTimeouts");
  }
  bool GetLine(serial::CommLine& read) override {
    read = line;
    return Call("GetLine");
  }
  bool SetLine(const serial::CommLine& set) override {
    written_line = set;
    return Call("SetLine");
  }
  // Not logged in calls, so looking up the ports after a failed Open still leaves "Open" as the
  // only entry.
  std::vector<serial::KnownPort> KnownPorts() override { return {{"COM4", "\\Device\\Serial3"}}; }
  // Purge and Close return nothing and bypass Call, so refuse cannot make them fail.
  void Purge() override { calls.push_back("Purge"); }
  void Close() override { calls.push_back("Close"); }

  // The step that Call fails, spelled exactly as that step passes its name to Call.
  std::string refuse;
  uint32_t error = 31;
  std::vector<std::string> calls;
  std::string opened_name;
  // Current and largest receive queue, then current and largest transmit queue. Both current sizes
  // are non-zero, so OpenComm is expected to ask for 4096 and 2048.
  serial::CommProperties properties{4096, 65536, 2048, 65536};
  serial::CommQueues queues;
  // Five different values, so that two swapped fields would show when the written time-outs are
  // compared with these.
  serial::CommTimeouts timeouts{1, 2, 3, 4, 5};
  serial::CommTimeouts written_timeouts;
  serial::CommLine line;
  serial::CommLine written_line;

 private:
  // Logs before it compares, so a refused step also appears in calls.
  bool Call(const std::string& name) {
    calls.push_back(name);
    return name != refuse;
  }
};

// Only the number is set; the frame keeps the defaults of PortSettings, which the tests expect to
// give 38400 baud and 8 data bits.
serial::PortSettings Port(uint32_t number) {
  serial::PortSettings settings;
  settings.number = number;
  return settings;
}

TEST(CommDeviceNameTest, EveryPortByTheFormThatAlsoOpensCom10AndAbove) {
  // Windows reserves only COM1 to COM9 as plain file names; the device prefix reaches higher
  // numbers too.
  EXPECT_EQ(serial::CommDeviceName(1), "\\\\.\\COM1");
  EXPECT_EQ(serial::CommDeviceName(9), "\\\\.\\COM9");
  EXPECT_EQ(serial::CommDeviceName(10), "\\\\.\\COM10");
  EXPECT_EQ(serial::CommDeviceName(256), "\\\\.\\COM256");
}

TEST(ChooseQueueSizesTest, CurrentElseLargestElse16384) {
  struct Case {
    serial::CommProperties properties;
    serial::CommQueues queues;
  };
  // Each direction is chosen on its own: {0, 0, 512, 0} falls back to 16384 for receiving but
  // keeps 512 for sending. Any non-zero current size wins, even 1.
  const Case cases[] = {
      {{4096, 65536, 2048, 8192}, {4096, 2048}},
      {{0, 65536, 0, 8192}, {65536, 8192}},
      {{0, 0, 0, 0}, {16384, 16384}},
      {{0, 0, 512, 0}, {16384, 512}},
      {{1, 0, 0, 0}, {1, 16384}},
  };
  for (const Case& c : cases) EXPECT_EQ(serial::ChooseQueueSizes(c.properties), c.queues);
}

TEST(SetCaptureLineTest, SetsTheFrameAndTurnsEveryHandshakeOff) {
  // Every field starts with a value other than the expected one, so a field that SetCaptureLine
  // left alone would fail the comparison.
  serial::CommLine line{9600, 7, 2, 2, false, true, true, true, 1, true, true, true, true, 2, true};
  serial::PortSettings settings = Port(3);
  serial::SetCaptureLine(settings, line);
  const serial::CommLine expected{38400, 8,     0,     0,     true,  false, false, false,
                                  0,     false, false, false, false, 0,     false};
  EXPECT_EQ(line, expected);
}

TEST(SetCaptureLineTest, TakesTheFrameOfTheSettings) {
  serial::PortSettings settings = Port(3);
  settings.speed = 9600;
  settings.data_bits = 7;
  settings.parity = serial::Parity::kEven;
  settings.stop_bits = 2;
  serial::CommLine line;
  serial::SetCaptureLine(settings, line);
  EXPECT_EQ(line.baud_rate, 9600u);
  EXPECT_EQ(line.byte_size, 7);
  // The driver's codes: 2 is even parity and 1 is odd. For stop bits, 0 means one, 1 means one and
  // a half and 2 means two.
  EXPECT_EQ(line.parity, 2);
  EXPECT_EQ(line.stop_bits, 2);
  settings.parity = serial::Parity::kOdd;
  serial::SetCaptureLine(settings, line);
  EXPECT_EQ(line.parity, 1);
}

TEST(OpenCommTest, MakesTheDriversCallsInOrderAndDiscardsWhatCameBefore) {
  RecordingDriver driver;
  std::string failure;
  ASSERT_TRUE(serial::OpenComm(driver, Port(12), failure));
  // The whole list is matched, so a Close after success would fail here. Purge comes last, once
  // the line settings are in force.
  EXPECT_THAT(driver.calls, ElementsAre("Open", "GetProperties", "SetQueues", "GetTimeouts",
                                        "SetTimeouts", "GetLine", "SetLine", "Purge"));
  EXPECT_EQ(driver.opened_name, "\\\\.\\COM12");
  EXPECT_EQ(driver.queues, (serial::CommQueues{4096, 2048}));
  // The time-outs go back as they were read.
  EXPECT_EQ(driver.written_timeouts, driver.timeouts);
  EXPECT_EQ(driver.written_line.baud_rate, 38400u);
  EXPECT_EQ(driver.written_line.rts_control, 0);
}

TEST(OpenCommTest, EveryRefusedCallClosesTheDeviceAndSaysWhy) {
  struct Case {
    const char* step;
    const char* failure;
  };
  const Case cases[] = {
      {"GetProperties", "the driver tells no queue sizes: error 31"},
      {"SetQueues", "the driver refuses the queue sizes: error 31"},
      {"GetTimeouts", "the driver tells no time-outs: error 31"},
      {"SetTimeouts", "the driver refuses its own time-outs: error 31"},
      {"GetLine", "the driver tells no line settings: error 31"},
      {"SetLine", "the device does not take the line settings: error 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    RecordingDriver driver;
    driver.refuse = c.step;
    std::string failure;
    EXPECT_FALSE(serial::OpenComm(driver, Port(3), failure));
    // Guards the size() - 2 below, which would wrap round on a shorter list.
    ASSERT_GE(driver.calls.size(), 2u);
    // The refused step must stand directly before Close, which shows that no later step ran.
    EXPECT_EQ(driver.calls[driver.calls.size() - 2], c.step);
    EXPECT_EQ(driver.calls.back(), "Close");
    EXPECT_EQ(failure, c.failure);
  }
}

TEST(OpenCommTest, ADeviceThatDoesNotOpenIsNotClosedAndGetsARemedy) {
  struct Case {
    uint32_t error;
    const char* failure;
  };
  // Only codes 2 and 5 get a remedy; 31 shows the bare error text. Code 2 also lists what
  // KnownPorts returns.
  const Case cases[] = {
      {2,
       "error 2 (no such port: the Device Manager lists them under \"Ports (COM & LPT)\"); the "
       "ports there are: COM4 (\\Device\\Serial3)"},
      {5, "error 5 (another program has it open)"},
      {31, "error 31"},
  };
  for (const Case& c : cases) {
    RecordingDriver driver;
    driver.refuse = "Open";
    driver.error = c.error;
    std::string failure;
    EXPECT_FALSE(serial::OpenComm(driver, Port(3), failure));
    // No Close follows, since a failed Open leaves no handle to release.
    EXPECT_THAT(driver.calls, ElementsAre("Open"));
    EXPECT_EQ(failure, c.failure);
  }
}

}  // namespace
