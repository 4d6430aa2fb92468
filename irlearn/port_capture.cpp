/*
 * Captures one transmission from the measuring board as a list of 16-bit counts. CapturePress
 * opens the port, lets PressReader gather counts from one restart value to the next or to a
 * silence, and closes the port again. Time comes from the caller's clock, and waiting is left to
 * the port.
 */
#include "irlearn/port_capture.h"

#include "capture/serial/port_settings.h"
#include "protocol/line_protocol.h"

namespace irlearn {

namespace {

class PressReader {
 public:
  PressReader(serial::SerialPort& port, const Clock& clock) : port_(port), clock_(clock) {}

  std::vector<uint16_t> Read() {
    std::vector<uint16_t> counts;
    uint16_t count = 0;
    // Before the first restart value there is no end to wait for.
    while (ReadCount(count, counts.empty())) {
      if (protocol::IsRestartValue(count)) {
        // The restart value that ends the press is read and dropped.
        if (!counts.empty()) break;
      } else if (counts.empty()) {
        continue;
      }
      counts.push_back(count);
      // Tested after the push, so the list can hold the restart value and kMostPressDurations
      // durations.
      if (counts.size() > kMostPressDurations) break;
    }
    return counts;
  }

 private:
  // Reads the next count, high byte first; false once the line has been
  // silent for kPressEndSilence, unless `forever`.
  bool ReadCount(uint16_t& count, bool forever) {
    uint8_t high = 0;
    uint8_t low = 0;
    // The low byte is never waited for without limit; half a count is dropped. Bytes 0x01 and 0x2C
    // give 256 + 44 = 300.
    if (!ReadByte(high, forever) || !ReadByte(low, false)) return false;
    count = static_cast<uint16_t>(high << 8 | low);
    return true;
  }

  bool ReadByte(uint8_t& byte, bool forever) {
    // The time starts anew for each byte, so the limit applies to silence and not to the length of
    // a press.
    const auto since = clock_();
    while (!port_.ByteWaiting()) {
      if (!forever && clock_() - since >= kPressEndSilence) return false;
      port_.WaitForInput();
    }
    return port_.ReadByte(byte);
  }

  serial::SerialPort& port_;
  const Clock& clock_;
};

}  // namespace

CapturedPress CapturePress(serial::SerialPort& port, int32_t port_number, const Clock& clock) {
  CapturedPress press;
  const std::string spec =
      protocol::PortName(port_number) + std::string(serial::kCapturePortSettings);
  if (port.OpenPort(spec) != 0) {
    press.failure = port.OpenFailure();
    if (press.failure.empty())
      press.failure = "port " + std::to_string(port_number) + " did not open";
    return press;
  }
  press.counts = PressReader(port, clock).Read();
  port.ClosePort();
  return press;
}

}  // namespace irlearn
