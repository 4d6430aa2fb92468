/*
 * Runs PortDevicePath against a temporary folder of symbolic links, made afresh for each test, so
 * no real serial device is needed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "protocol/port_device.h"

namespace {

class PortDevicePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "irdump-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so the string must be writable
    // and dir_ is set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Link("COM3", "/dev/ttyUSB0");
    Link("COM5", "/nonexistent/ttyUSB9");
    Link("com4", "/dev/ttyUSB1");
    Link("COM6x", "/dev/ttyUSB2");
  }
  // remove_all deletes the links themselves and does not follow them to their targets.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Link(const std::string& name, const std::filesystem::path& target) const {
    std::filesystem::create_symlink(target, dir_ / name);
  }
  std::filesystem::path dir_;
};

TEST_F(PortDevicePathTest, OpensTheNamedLinkElseTheNumberedSerialPort) {
  const struct {
    uint32_t number;
    std::filesystem::path device;
  } cases[] = {
      {3, dir_ / "COM3"},
      // A link whose device is gone is still this port's device.
      {5, dir_ / "COM5"},
      // Only the exact name counts.
      {4, "/dev/ttyS3"},
      {6, "/dev/ttyS5"},
      {1, "/dev/ttyS0"},
      {4294967295u, "/dev/ttyS4294967294"},
      {0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(protocol::PortDevicePath(c.number, dir_), c.device) << c.number;
  }
  // An empty folder path skips the lookup, and a folder that does not exist has no entry; both
  // fall back to the numbered device.
  EXPECT_EQ(protocol::PortDevicePath(3, ""), "/dev/ttyS2");
  EXPECT_EQ(protocol::PortDevicePath(3, dir_ / "missing"), "/dev/ttyS2");
}

}  // namespace
