// The serial port on the Windows serial driver. The handle is opened for
// overlapped input and output so that the wait for a byte can sleep in one
// WaitForMultipleObjects on the driver's receive event and on the wake-up
// event that the screen raises when it queues a key.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <optional>

#include "capture/serial/comm_open.h"
#include "capture/serial/port_settings.h"
#include "capture/serial/serial_port.h"

namespace {

// How often a port whose driver gives no receive event is asked for bytes:
// the driver's queue holds far more than the 38 bytes that come meanwhile.
constexpr DWORD kPollPeriodMs = 10;

// An event handle that closes itself.
class UniqueEvent {
 public:
  UniqueEvent(bool manual_reset, bool signalled)
      : handle_(CreateEventA(nullptr, manual_reset, signalled, nullptr)) {}
  UniqueEvent(const UniqueEvent&) = delete;
  UniqueEvent& operator=(const UniqueEvent&) = delete;
  ~UniqueEvent() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The driver's calls on one port handle. The device control block read by
// GetLine is the one SetLine writes back, so that every setting the open
// does not name stays as the driver had it.
class Win32CommDriver final : public CommDriver {
 public:
  bool Open(const std::string& device_name) override {
    handle_ = CreateFileA(device_name.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr);
    return handle_ != INVALID_HANDLE_VALUE;
  }

  bool GetProperties(CommProperties& properties) override {
    COMMPROP driver{};
    if (!GetCommProperties(handle_, &driver)) return false;
    properties = {driver.dwCurrentRxQueue, driver.dwMaxRxQueue, driver.dwCurrentTxQueue,
                  driver.dwMaxTxQueue};
    return true;
  }

  bool SetQueues(const CommQueues& queues) override {
    return SetupComm(handle_, queues.rx, queues.tx) != 0;
  }

  bool GetTimeouts(CommTimeouts& timeouts) override {
    COMMTIMEOUTS driver{};
    if (!GetCommTimeouts(handle_, &driver)) return false;
    timeouts = {driver.ReadIntervalTimeout, driver.ReadTotalTimeoutMultiplier,
                driver.ReadTotalTimeoutConstant, driver.WriteTotalTimeoutMultiplier,
                driver.WriteTotalTimeoutConstant};
    return true;
  }

  bool SetTimeouts(const CommTimeouts& timeouts) override {
    COMMTIMEOUTS driver{timeouts.read_interval, timeouts.read_total_multiplier,
                        timeouts.read_total_constant, timeouts.write_total_multiplier,
                        timeouts.write_total_constant};
    return SetCommTimeouts(handle_, &driver) != 0;
  }

  bool GetLine(CommLine& line) override {
    dcb_ = DCB{};
    dcb_.DCBlength = sizeof dcb_;
    if (!GetCommState(handle_, &dcb_)) return false;
    line = {dcb_.BaudRate,
            dcb_.ByteSize,
            dcb_.Parity,
            dcb_.StopBits,
            dcb_.fBinary != 0,
            dcb_.fParity != 0,
            dcb_.fOutxCtsFlow != 0,
            dcb_.fOutxDsrFlow != 0,
            static_cast<uint8_t>(dcb_.fDtrControl),
            dcb_.fDsrSensitivity != 0,
            dcb_.fOutX != 0,
            dcb_.fInX != 0,
            dcb_.fNull != 0,
            static_cast<uint8_t>(dcb_.fRtsControl),
            dcb_.fAbortOnError != 0};
    return true;
  }

  bool SetLine(const CommLine& line) override {
    dcb_.BaudRate = line.baud_rate;
    dcb_.ByteSize = line.byte_size;
    dcb_.Parity = line.parity;
    dcb_.StopBits = line.stop_bits;
    dcb_.fBinary = line.binary;
    dcb_.fParity = line.parity_check;
    dcb_.fOutxCtsFlow = line.cts_output_flow;
    dcb_.fOutxDsrFlow = line.dsr_output_flow;
    dcb_.fDtrControl = line.dtr_control;
    dcb_.fDsrSensitivity = line.dsr_sensitivity;
    dcb_.fOutX = line.xon_xoff_output;
    dcb_.fInX = line.xon_xoff_input;
    dcb_.fNull = line.discard_null;
    dcb_.fRtsControl = line.rts_control;
    dcb_.fAbortOnError = line.abort_on_error;
    return SetCommState(handle_, &dcb_) != 0;
  }

  void Purge() override { PurgeComm(handle_, PURGE_RXCLEAR | PURGE_TXCLEAR); }

  void Close() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DCB dcb_{};
};

class WindowsSerialPort final : public SerialPort {
 public:
  explicit WindowsSerialPort(std::chrono::milliseconds wait_limit)
      : wait_limit_ms_(static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(
            wait_limit.count(), 0, 24 * 60 * 60 * 1000))) {}
  ~WindowsSerialPort() override { ClosePort(); }

  int OpenPort(std::string_view port_spec) override {
    ClosePort();
    const std::optional<PortSettings> settings = ParsePortSpec(port_spec);
    if (!settings || !OpenComm(driver_, *settings)) return 1;
    receive_events_ = SetCommMask(driver_.handle(), EV_RXCHAR) != 0;
    return 0;
  }

  bool ByteWaiting() override {
    if (!Watched()) return false;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(driver_.handle(), &errors, &status)) {
      hung_up_ = true;
      return false;
    }
    return status.cbInQue > 0;
  }

  bool ReadByte(uint8_t& byte) override {
    if (!Watched()) return false;
    OVERLAPPED read{};
    read.hEvent = read_done_.get();
    uint8_t received = 0;
    DWORD count = 0;
    if (!ReadFile(driver_.handle(), &received, 1, &count, &read)) {
      // A byte waits, so the read ends at once even when it went pending.
      if (GetLastError() != ERROR_IO_PENDING ||
          !GetOverlappedResult(driver_.handle(), &read, &count, TRUE)) {
        hung_up_ = true;
        return false;
      }
    }
    if (count != 1) return false;
    byte = received;
    return true;
  }

  void ClosePort() override {
    if (driver_.handle() == INVALID_HANDLE_VALUE) return;
    EndEventWait();
    driver_.Close();
    hung_up_ = false;
  }

  // A port that has gone refuses the driver's calls; from then on only the
  // wake-up event is waited on, so the loop above cannot spin. A driver that
  // gives no receive event (wine's on a pseudo-terminal ends every wait at
  // once, with no event) is asked again every few milliseconds instead.
  void WaitForInput() override {
    if (!Watched()) {
      WaitForSingleObject(wake_up_.get(), wait_limit_ms_);
    } else if (!receive_events_ || !StartEventWait()) {
      WaitForSingleObject(wake_up_.get(), std::min(kPollPeriodMs, wait_limit_ms_));
    } else if (!ByteWaiting()) {  // a byte that came before the wait began raises no event
      const HANDLE waits[2] = {wake_up_.get(), event_done_.get()};
      if (WaitForMultipleObjects(2, waits, FALSE, wait_limit_ms_) == WAIT_OBJECT_0 + 1) {
        FinishEventWait();
      }
    }
  }

  void WakeUp() override { SetEvent(wake_up_.get()); }

 private:
  bool Watched() const { return driver_.handle() != INVALID_HANDLE_VALUE && !hung_up_; }

  // Starts waiting for the receive event unless a wait is running already;
  // false when the driver refuses it.
  bool StartEventWait() {
    if (event_wait_running_) return true;
    event_wait_ = OVERLAPPED{};
    event_wait_.hEvent = event_done_.get();
    ResetEvent(event_done_.get());
    events_ = 0;
    if (!WaitCommEvent(driver_.handle(), &events_, &event_wait_) &&
        GetLastError() != ERROR_IO_PENDING) {
      receive_events_ = false;
      return false;
    }
    // Done at once or later: the event is raised either way.
    event_wait_running_ = true;
    return true;
  }

  // A wait that ended without the receive event tells of a driver that
  // does not give it.
  void FinishEventWait() {
    DWORD unused = 0;
    const bool ended = GetOverlappedResult(driver_.handle(), &event_wait_, &unused, FALSE) != 0;
    if (!ended && GetLastError() == ERROR_IO_INCOMPLETE) return;
    event_wait_running_ = false;
    if (!ended || (events_ & EV_RXCHAR) == 0) receive_events_ = false;
  }

  // The driver must be done with the wait's OVERLAPPED before it goes.
  void EndEventWait() {
    if (!event_wait_running_) return;
    CancelIo(driver_.handle());
    DWORD unused = 0;
    GetOverlappedResult(driver_.handle(), &event_wait_, &unused, TRUE);
    event_wait_running_ = false;
  }

  const DWORD wait_limit_ms_;
  // Auto-reset: a raise while nobody waits ends the next wait at once.
  UniqueEvent wake_up_{false, false};
  UniqueEvent event_done_{true, false};
  UniqueEvent read_done_{true, false};
  Win32CommDriver driver_;
  OVERLAPPED event_wait_{};
  DWORD events_ = 0;
  bool event_wait_running_ = false;
  // Whether the driver ends a WaitCommEvent when a byte comes.
  bool receive_events_ = false;
  bool hung_up_ = false;
};

}  // namespace

std::unique_ptr<SerialPort> MakeSystemSerialPort() { return MakeSystemSerialPort(kInputWaitLimit); }

std::unique_ptr<SerialPort> MakeSystemSerialPort(std::chrono::milliseconds wait_limit) {
  return std::make_unique<WindowsSerialPort>(wait_limit);
}
