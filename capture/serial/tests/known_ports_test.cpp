// The list of ports in the reason of an open that found no port.

#include "capture/serial/known_ports.h"

#include <gtest/gtest.h>

namespace {

TEST(KnownPortsTextTest, ListsThePortsByNameAndNumber) {
  EXPECT_EQ(serial::KnownPortsText({}), "there is no serial port");
  EXPECT_EQ(serial::KnownPortsText({{"COM12", "\\Device\\Serial1"},
                                    {"COM3", "\\Device\\USBSER000"},
                                    {"COM1", "\\Device\\Serial0"}}),
            "the ports there are: COM1 (\\Device\\Serial0), COM3 (\\Device\\USBSER000), "
            "COM12 (\\Device\\Serial1)");
  // A number too long for any integer sorts as text, without failing.
  EXPECT_EQ(serial::KnownPortsText({{"COM99999999999999999999", "a"}, {"COM2", "b"}}),
            "the ports there are: COM2 (b), COM99999999999999999999 (a)");
}

}  // namespace
