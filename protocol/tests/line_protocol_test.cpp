/*
 * Checks the constants and small functions that the programs share: the timing arithmetic, the
 * restart test, and the folder and entry names of ports.
 */
#include "protocol/line_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(LineProtocol, ByteRateAndTimeOfACountFollowFromTheLine) {
  // A start bit, eight data bits and a stop bit at 38400 baud.
  EXPECT_EQ(protocol::kLineBytesPerSecond, 3840);
  // The header holds these values twice, as whole nanoseconds and as floating-point microseconds;
  // a change to one must reach the other.
  EXPECT_EQ(protocol::kMicrosecondsPerCount * 1000, protocol::kNanosecondsPerCount);
  EXPECT_EQ(protocol::kTimeOffsetMicroseconds * 1000, protocol::kTimeOffsetNanoseconds);
  EXPECT_DOUBLE_EQ(1 * protocol::kMicrosecondsPerCount + protocol::kTimeOffsetMicroseconds, 28.8);
}

// The cases sit on both sides of the boundary: 0xFEFF is the longest duration and must not read as
// a restart, and 255 in the low byte alone does not count.
TEST(LineProtocol, OnlyAHighByteOf255IsARestartValue) {
  const struct {
    uint16_t count;
    bool restart;
  } cases[] = {{0xFF00, true},  {0xFFF0, true},  {0xFFFF, true},
               {0xFEFF, false}, {0x00FF, false}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(protocol::IsRestartValue(c.count), c.restart) << c.count;
}

// An unset, empty or relative first variable falls back to the second, which must be absolute too;
// otherwise the result is the empty path.
TEST(PortConfigDir, PrefersAnAbsoluteXdgConfigHome) {
  const struct {
    const char* xdg_config_home;
    const char* home;
    std::filesystem::path dir;
  } cases[] = {
      {"/x/conf", "/home/u", "/x/conf/irdump"},
      {nullptr, "/home/u", "/home/u/.config/irdump"},
      {"", "/home/u", "/home/u/.config/irdump"},
      {"conf", "/home/u", "/home/u/.config/irdump"},
      {nullptr, nullptr, ""},
      {"", "", ""},
      {"conf", "home/u", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(protocol::PortConfigDir(c.xdg_config_home, c.home), c.dir)
        << (c.xdg_config_home ? c.xdg_config_home : "(unset)") << " "
        << (c.home ? c.home : "(unset)");
  }
}

// The largest uint32_t must print in full, without turning negative.
TEST(PortLinkPath, NamesThePortByItsNumberOnly) {
  const struct {
    uint32_t number;
    std::filesystem::path link;
  } cases[] = {
      {1, "/c/irdump/COM1"},
      {12, "/c/irdump/COM12"},
      {4294967295u, "/c/irdump/COM4294967295"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(protocol::PortLinkPath("/c/irdump", c.number), c.link) << c.number;
}

}  // namespace
