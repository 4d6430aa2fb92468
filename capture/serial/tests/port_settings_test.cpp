/*
 * Pins down which port specifications ParsePortSpec reads, and into what settings, and which it
 * refuses. Each test walks a table: the first compares the whole settings value, the second
 * expects an empty optional.
 */
#include "capture/serial/port_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GoodSpec {
  std::string port_spec;
  // In order: number, speed, parity, data bits, stop bits. "COM07:,,,2" gives 7, 38400, none, 8,
  // 2: the leading zero drops out, and the three empty fields keep their defaults.
  serial::PortSettings settings;
};

TEST(ParsePortSpec, ReadsTheNumberAndTheLine) {
  // Accepted option words leave no trace in the settings, so the COM2 row, with its sizes and
  // repeated words, equals a plain 38400,N,8,1 line.
  const GoodSpec cases[] = {
      {"COM3:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME", {3, 38400, serial::Parity::kNone, 8, 1}},
      // Left-out and empty positional fields keep this program's line.
      {"com3:", {3, 38400, serial::Parity::kNone, 8, 1}},
      {"COM07:,,,2", {7, 38400, serial::Parity::kNone, 8, 2}},
      {"COM5:9600", {5, 9600, serial::Parity::kNone, 8, 1}},
      // Blanks and tabs around fields, letters in any case.
      {"Com12: 9600 ,\te\t, 7 , 2 ,cs0, ds0 ,cD0,\trs ,Bin,mE",
       {12, 9600, serial::Parity::kEven, 7, 2}},
      {"cOm1:115200,o,5,1", {1, 115200, serial::Parity::kOdd, 5, 1}},
      {"COM4294967295:38400,N,8,1", {4294967295u, 38400, serial::Parity::kNone, 8, 1}},
      {"COM2:38400,N,8,1,OP0,TB2048,RB4096,OP,TB,RB,CS00,RS,RS",
       {2, 38400, serial::Parity::kNone, 8, 1}},
  };
  for (const GoodSpec& c : cases) {
    // An empty optional equals no settings value, so a refused text fails its row here too.
    EXPECT_EQ(serial::ParsePortSpec(c.port_spec), c.settings) << c.port_spec;
  }
}

TEST(ParsePortSpec, RefusesWhatCannotBeRead) {
  // Many rows sit just past an accepted one: COM4294967296 is one above the largest number read,
  // and a comma after the stop bits opens an empty option word, which is refused although empty
  // positional fields are not.
  const char* const cases[] = {
      // The device part.
      "COM0:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME",
      "COM00:",
      "COM-1:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME",
      "COM-0:",
      "COM+1:",
      "COM:",
      "COM3",
      "COM3 :",
      "COM 3:",
      " COM3:",
      "CON3:",
      "COM3x:",
      "COMX:",
      "\\\\.\\COM3:",
      "COM4294967296:",
      "COM99999999999999999999:",
      // Positional fields.
      "COM3:0",
      "COM3:-9600",
      "COM3:38 400",
      "COM3:38400.0",
      "COM3:4294967296",
      "COM3:38400,X",
      "COM3:38400,NN",
      "COM3:38400,M",
      "COM3:38400,N,4",
      "COM3:38400,N,9",
      "COM3:38400,N,8,0",
      "COM3:38400,N,8,1.5",
      "COM3:38400,N,8,3",
      // Option words: unknown, malformed, or asking for a handshake or a
      // translation that the port does not do.
      "COM3:38400,N,8,1,XY",
      "COM3:38400,N,8,1,B IN",
      "COM3:38400,N,8,1,BIN\n",
      "COM3:38400,N,8,1,",
      "COM3:38400,N,8,1,,RS",
      "COM3:38400,N,8,1,RS1",
      "COM3:38400,N,8,1,CS",
      "COM3:38400,N,8,1,CS1000",
      "COM3:38400,N,8,1,DS1",
      "COM3:38400,N,8,1,CD-0",
      "COM3:38400,N,8,1,TB99999999999",
      "COM3:38400,N,8,1,ASC",
      "COM3:38400,N,8,1,LF",
      "COM3:38400,N,8,1,PE",
  };
  for (const char* port_spec : cases) {
    EXPECT_EQ(serial::ParsePortSpec(port_spec), std::nullopt) << port_spec;
  }
}

}  // namespace
