// The ports a Linux system knows: the links of the configuration folder and
// the devices of /dev/serial/by-id.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "capture/serial/known_ports.h"

namespace {

namespace fs = std::filesystem;

class KnownLinuxPortsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("known_ports_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "by-id");
    std::ofstream(dir_ / "ttyUSB0").put('\n');
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(KnownLinuxPortsTest, ListsPortLinksAndDevicesByIdentity) {
  fs::create_symlink("/dev/ttyACM0", dir_ / "config" / "COM3");
  fs::create_symlink(dir_ / "ttyUSB0", dir_ / "by-id" / "usb-FTDI_FT232R-if00-port0");
  // Neither a port entry nor a device that is there.
  std::ofstream(dir_ / "config" / "COMx").put('\n');
  fs::create_symlink(dir_ / "gone", dir_ / "by-id" / "usb-gone");
  EXPECT_EQ(serial::KnownPortsText(serial::KnownLinuxPorts(dir_ / "config", dir_ / "by-id")),
            "the ports there are: " + (dir_ / "ttyUSB0").string() +
                " (usb-FTDI_FT232R-if00-port0), COM3 (/dev/ttyACM0)");
}

TEST_F(KnownLinuxPortsTest, MissingFoldersListNothing) {
  EXPECT_TRUE(serial::KnownLinuxPorts(dir_ / "none", dir_ / "none either").empty());
}

}  // namespace
