#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/serial/known_ports.h"
#include "capture/serial/port_settings.h"

namespace serial {

// The steps that open a port on the Windows serial driver, kept apart from
// the driver itself so that their order, the values they set and the way
// every failure closes the port can be checked on any platform.

// The queue sizes the driver reports (0 where it reports none).
struct CommProperties {
  uint32_t current_rx_queue = 0;
  uint32_t max_rx_queue = 0;
  uint32_t current_tx_queue = 0;
  uint32_t max_tx_queue = 0;
};

struct CommQueues {
  uint32_t rx = 0;
  uint32_t tx = 0;
  bool operator==(const CommQueues&) const = default;
};

// The driver's read and write time-outs, in milliseconds.
struct CommTimeouts {
  uint32_t read_interval = 0;
  uint32_t read_total_multiplier = 0;
  uint32_t read_total_constant = 0;
  uint32_t write_total_multiplier = 0;
  uint32_t write_total_constant = 0;
  bool operator==(const CommTimeouts&) const = default;
};

// The line settings that the open changes, with the values of the driver's
// device control block (parity 0 none, 1 odd, 2 even; stop bits 0 one,
// 2 two; DTR and RTS control 0 disabled). The driver keeps every other one.
struct CommLine {
  uint32_t baud_rate = 0;
  uint8_t byte_size = 0;
  uint8_t parity = 0;
  uint8_t stop_bits = 0;
  bool binary = false;
  bool parity_check = false;
  bool cts_output_flow = false;
  bool dsr_output_flow = false;
  uint8_t dtr_control = 0;
  bool dsr_sensitivity = false;
  bool xon_xoff_output = false;
  bool xon_xoff_input = false;
  bool discard_null = false;
  uint8_t rts_control = 0;
  bool abort_on_error = false;
  bool operator==(const CommLine&) const = default;
};

// The calls of the serial driver; each is true when the driver did it.
class CommDriver {
 public:
  virtual ~CommDriver() = default;
  // The system's error code of the call that failed last, and its text.
  virtual uint32_t LastError() = 0;
  virtual std::string ErrorText(uint32_t error) = 0;
  virtual bool Open(const std::string& device_name) = 0;
  virtual bool GetProperties(CommProperties& properties) = 0;
  virtual bool SetQueues(const CommQueues& queues) = 0;
  virtual bool GetTimeouts(CommTimeouts& timeouts) = 0;
  virtual bool SetTimeouts(const CommTimeouts& timeouts) = 0;
  virtual bool GetLine(CommLine& line) = 0;
  virtual bool SetLine(const CommLine& line) = 0;
  // The ports that the system's serial device map lists.
  virtual std::vector<KnownPort> KnownPorts() = 0;
  // Discards what the driver holds in both queues.
  virtual void Purge() = 0;
  virtual void Close() = 0;
};

// The device name of port COM<number>. Windows opens COM10 and above only
// by the \\.\COM<n> form, which serves COM1 to COM9 as well.
std::string CommDeviceName(uint32_t number);

// Each queue takes the driver's current size when it reports one, else its
// largest, else 16384 bytes.
CommQueues ChooseQueueSizes(const CommProperties& properties);

// Changes `line` to the settings of the capture: the speed and frame of
// `settings`, binary, no parity check, no handshake of any kind, DTR and RTS
// held off, null bytes kept, no abort on error.
void SetCaptureLine(const PortSettings& settings, CommLine& line);

// Opens and sets up the port of `settings`; on any failure the device is
// closed again, the result is false and `failure` says why, for a person.
bool OpenComm(CommDriver& driver, const PortSettings& settings, std::string& failure);

}  // namespace serial
