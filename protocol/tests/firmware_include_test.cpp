// The firmware cannot include a C++ header, so it keeps the same values in
// firmware/line_protocol.inc; this test holds the two equal.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "protocol/line_protocol.h"

namespace {

// Every ".equ NAME = value" of the include file.
std::map<std::string, int64_t> FirmwareConstants() {
  std::ifstream file(IRDUMP_FIRMWARE_PROTOCOL_INC);
  const std::regex equ(R"(^\.equ\s+(\w+)\s*=\s*(-?(0x[0-9A-Fa-f]+|[0-9]+))\s*(;.*)?$)");
  std::map<std::string, int64_t> constants;
  std::string line;
  std::smatch match;
  while (std::getline(file, line)) {
    if (std::regex_match(line, match, equ)) {
      constants[match[1]] = std::stoll(match[2], nullptr, 0);
    }
  }
  return constants;
}

TEST(FirmwareIncludeTest, HoldsTheHeadersValues) {
  const std::map<std::string, int64_t> expected = {
      {"LINE_BAUD", protocol::kLineBaud},
      {"COUNT_NANOSECONDS", protocol::kNanosecondsPerCount},
      {"COUNT_OFFSET_NANOSECONDS", protocol::kTimeOffsetNanoseconds},
      {"RESTART_HIGH_BYTE", protocol::kRestartHighByte},
      {"LONGEST_DURATION", protocol::kLongestDuration},
      {"IDLE_THRESHOLD_COUNTS", protocol::kIdleThresholdCounts},
      {"IDLE_UNIT_COUNTS", protocol::kCountsPerIdleUnit},
      {"LONGEST_IDLE", protocol::kLongestIdle},
  };
  EXPECT_EQ(FirmwareConstants(), expected);
}

}  // namespace
