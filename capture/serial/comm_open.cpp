/*
 * Opens a serial port through a CommDriver and sets it up for receiving raw bytes. OpenComm opens
 * the device, then has the queues, time-outs and line settings read from the driver and written
 * back in turn, and purges at the end. On failure it leaves the cause as text in `failure`, and a
 * device already open is closed again.
 */
#include "capture/serial/comm_open.h"

#include "protocol/line_protocol.h"

namespace serial {

namespace {

constexpr uint32_t kDefaultQueueSize = 16384;

constexpr uint8_t kNoParity = 0;
constexpr uint8_t kOddParity = 1;
constexpr uint8_t kEvenParity = 2;
constexpr uint8_t kOneStopBit = 0;
constexpr uint8_t kTwoStopBits = 2;
constexpr uint8_t kControlDisabled = 0;

// Error codes of the Windows API.
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;
constexpr uint32_t kAccessDenied = 5;

// With a current size of 0 and a largest of 4096 the queue gets 4096; with both 0 it gets 16384.
uint32_t QueueSize(uint32_t current, uint32_t largest) {
  if (current != 0) return current;
  if (largest != 0) return largest;
  return kDefaultQueueSize;
}

uint8_t ParityCode(Parity parity) {
  switch (parity) {
    case Parity::kOdd:
      return kOddParity;
    case Parity::kEven:
      return kEvenParity;
    default:
      return kNoParity;
  }
}

// What a person can do about the usual reasons a port does not open.
std::string WithRemedy(CommDriver& driver) {
  // Read first, since later driver calls such as KnownPorts may replace the last error.
  const uint32_t error = driver.LastError();
  std::string reason = driver.ErrorText(error);
  if (error == kFileNotFound || error == kPathNotFound) {
    reason += " (no such port: the Device Manager lists them under \"Ports (COM & LPT)\"); " +
              KnownPortsText(driver.KnownPorts());
  } else if (error == kAccessDenied) {
    reason += " (another program has it open)";
  }
  return reason;
}

// The step that failed, or nothing when the device is set up.
const char* SetUpOpenDevice(CommDriver& driver, const PortSettings& settings) {
  CommProperties properties;
  if (!driver.GetProperties(properties)) return "the driver tells no queue sizes";
  if (!driver.SetQueues(ChooseQueueSizes(properties))) return "the driver refuses the queue sizes";
  CommTimeouts timeouts;
  if (!driver.GetTimeouts(timeouts)) return "the driver tells no time-outs";
  if (!driver.SetTimeouts(timeouts)) return "the driver refuses its own time-outs";
  CommLine line;
  if (!driver.GetLine(line)) return "the driver tells no line settings";
  // Works on the settings GetLine filled in, so a field that is not assigned there keeps the
  // driver's value.
  SetCaptureLine(settings, line);
  if (!driver.SetLine(line)) return "the device does not take the line settings";
  return nullptr;
}

}  // namespace

std::string CommDeviceName(uint32_t number) { return "\\\\.\\" + protocol::PortName(number); }

CommQueues ChooseQueueSizes(const CommProperties& properties) {
  return {QueueSize(properties.current_rx_queue, properties.max_rx_queue),
          QueueSize(properties.current_tx_queue, properties.max_tx_queue)};
}

void SetCaptureLine(const PortSettings& settings, CommLine& line) {
  line.baud_rate = settings.speed;
  line.byte_size = static_cast<uint8_t>(settings.data_bits);
  line.parity = ParityCode(settings.parity);
  // Any number other than 2 gives one stop bit.
  line.stop_bits = settings.stop_bits == 2 ? kTwoStopBits : kOneStopBit;
  line.binary = true;
  line.parity_check = false;
  line.cts_output_flow = false;
  line.dsr_output_flow = false;
  line.dtr_control = kControlDisabled;
  line.dsr_sensitivity = false;
  line.xon_xoff_output = false;
  line.xon_xoff_input = false;
  // Durations arrive as two bytes, high byte first, so a count of 5 is 0 and 5; dropping the zero
  // would shift the pairs that follow by one byte.
  line.discard_null = false;
  line.rts_control = kControlDisabled;
  line.abort_on_error = false;
}

bool OpenComm(CommDriver& driver, const PortSettings& settings, std::string& failure) {
  if (!driver.Open(CommDeviceName(settings.number))) {
    failure = WithRemedy(driver);
    return false;
  }
  if (const char* step = SetUpOpenDevice(driver, settings)) {
    // The error text is taken before Close, which could replace the last error.
    failure = std::string(step) + ": " + driver.ErrorText(driver.LastError());
    driver.Close();
    return false;
  }
  // Discard what arrived before the port was opened.
  driver.Purge();
  return true;
}

}  // namespace serial
