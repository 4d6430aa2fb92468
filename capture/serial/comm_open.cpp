#include "capture/serial/comm_open.h"

namespace {

constexpr uint32_t kDefaultQueueSize = 16384;

constexpr uint8_t kNoParity = 0;
constexpr uint8_t kOddParity = 1;
constexpr uint8_t kEvenParity = 2;
constexpr uint8_t kOneStopBit = 0;
constexpr uint8_t kTwoStopBits = 2;
constexpr uint8_t kControlDisabled = 0;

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

bool SetUpOpenDevice(CommDriver& driver, const PortSettings& settings) {
  CommProperties properties;
  if (!driver.GetProperties(properties) || !driver.SetQueues(ChooseQueueSizes(properties))) {
    return false;
  }
  CommTimeouts timeouts;
  if (!driver.GetTimeouts(timeouts) || !driver.SetTimeouts(timeouts)) return false;
  CommLine line;
  if (!driver.GetLine(line)) return false;
  SetCaptureLine(settings, line);
  return driver.SetLine(line);
}

}  // namespace

std::string CommDeviceName(uint32_t number) { return "\\\\.\\COM" + std::to_string(number); }

CommQueues ChooseQueueSizes(const CommProperties& properties) {
  return {QueueSize(properties.current_rx_queue, properties.max_rx_queue),
          QueueSize(properties.current_tx_queue, properties.max_tx_queue)};
}

void SetCaptureLine(const PortSettings& settings, CommLine& line) {
  line.baud_rate = settings.speed;
  line.byte_size = static_cast<uint8_t>(settings.data_bits);
  line.parity = ParityCode(settings.parity);
  line.stop_bits = settings.stop_bits == 2 ? kTwoStopBits : kOneStopBit;
  line.binary = true;
  line.parity_check = false;
  line.cts_output_flow = false;
  line.dsr_output_flow = false;
  line.dtr_control = kControlDisabled;
  line.dsr_sensitivity = false;
  line.xon_xoff_output = false;
  line.xon_xoff_input = false;
  line.discard_null = false;
  line.rts_control = kControlDisabled;
  line.abort_on_error = false;
}

bool OpenComm(CommDriver& driver, const PortSettings& settings) {
  if (!driver.Open(CommDeviceName(settings.number))) return false;
  if (!SetUpOpenDevice(driver, settings)) {
    driver.Close();
    return false;
  }
  // Discard what arrived before the port was opened.
  driver.Purge();
  return true;
}
