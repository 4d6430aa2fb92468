/*
 * Checks how a port number becomes a device path: a link named COM<n> in the given folder wins,
 * and without one the number n maps to /dev/ttyS<n-1>.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "capture/serial/port_device.h"
#include "support/pseudo_terminal.h"

namespace {

class PortDevicePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Link("COM3", "/dev/ttyUSB0");
    home_.Link("COM5", "/nonexistent/ttyUSB9");
    home_.Link("com4", "/dev/ttyUSB1");
    home_.Link("COM6x", "/dev/ttyUSB2");
  }
  ConfigHome home_;
};

TEST_F(PortDevicePathTest, OpensTheNamedLinkElseTheNumberedSerialPort) {
  const std::filesystem::path dir = home_.port_dir();
  // The last rows are the ends of the range: 4294967295 still maps to one less, and 0, which has
  // no port before it, gives an empty path.
  const struct {
    uint32_t number;
    std::filesystem::path device;
  } cases[] = {
      {3, dir / "COM3"},
      // A link whose device is gone is still this port's device.
      {5, dir / "COM5"},
      // Only the exact name counts.
      {4, "/dev/ttyS3"},
      {6, "/dev/ttyS5"},
      {1, "/dev/ttyS0"},
      {4294967295u, "/dev/ttyS4294967294"},
      {0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortDevicePath(c.number, dir), c.device) << c.number;
  }
  // Without a usable folder the COM3 link cannot be found, so 3 becomes ttyS2.
  EXPECT_EQ(PortDevicePath(3, ""), "/dev/ttyS2");
  EXPECT_EQ(PortDevicePath(3, home_.port_dir() / "missing"), "/dev/ttyS2");
}

}  // namespace
