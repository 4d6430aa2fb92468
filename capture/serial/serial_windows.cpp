// The serial port on the Windows serial driver. The handle is opened for
// overlapped input and output so that the wait for a byte can sleep in one
// WaitForMultipleObjects on a one-byte read that waits for the line and on
// the wake-up event that the screen raises when it queues a key. While bytes
// come, each read takes all that the driver holds.

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "capture/serial/comm_open.h"
#include "capture/serial/port_settings.h"
#include "capture/serial/serial_port.h"
#include "protocol/line_protocol.h"
#include "protocol/wide_text_windows.h"

namespace serial {

namespace {

// How often a port whose reads never wait (its driver's time-outs end them
// at once) is asked for bytes: the driver's queue holds far more than the
// 38 bytes that come meanwhile.
constexpr DWORD kPollPeriodMs = 10;

// The most one read takes: about a second of the line at 38400 baud.
constexpr DWORD kReadBufferSize = 4096;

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
  uint32_t LastError() override { return GetLastError(); }

  std::string ErrorText(uint32_t error) override {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message =
        length > 0 ? protocol::Utf8FromWide({text, length}) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
      message.pop_back();
    }
    return message;
  }

  // Each value of the serial device map names a device; its data is the
  // port's name.
  std::vector<KnownPort> KnownPorts() override {
    std::vector<KnownPort> ports;
    HKEY map = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map) !=
        ERROR_SUCCESS) {
      return ports;
    }
    for (DWORD index = 0;; ++index) {
      wchar_t device[256];
      wchar_t name[256];
      DWORD device_length = std::size(device);
      DWORD name_bytes = sizeof name - sizeof(wchar_t);
      DWORD type = 0;
      const LSTATUS status = RegEnumValueW(map, index, device, &device_length, nullptr, &type,
                                           reinterpret_cast<BYTE*>(name), &name_bytes);
      if (status == ERROR_MORE_DATA) continue;
      if (status != ERROR_SUCCESS) break;
      if (type != REG_SZ) continue;
      name[name_bytes / sizeof(wchar_t)] = L'\0';
      ports.push_back(
          {protocol::Utf8FromWide(name), protocol::Utf8FromWide({device, device_length})});
    }
    RegCloseKey(map);
    return ports;
  }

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
    failure_.clear();
    const std::optional<PortSettings> settings = ParsePortSpecToOpen(port_spec, failure_);
    if (!settings) return 1;
    std::string failure;
    if (!OpenComm(driver_, *settings, failure)) {
      failure_ = protocol::PortName(settings->number) + " (" + CommDeviceName(settings->number) +
                 "): " + failure;
      return 1;
    }
    reads_wait_ = true;
    return 0;
  }

  std::string OpenFailure() const override { return failure_; }

  // The bytes that a read took and the program has not yet taken count as
  // waiting; only when none is left is the driver asked.
  bool ByteWaiting() override {
    if (!Watched()) return false;
    CollectWaitingRead();
    return Buffered() || FillBuffer();
  }

  bool ReadByte(uint8_t& byte) override {
    if (!Watched() || (!Buffered() && !FillBuffer())) return false;
    byte = buffer_[next_++];
    return true;
  }

  void ClosePort() override {
    if (driver_.handle() == INVALID_HANDLE_VALUE) return;
    if (read_running_) {
      // The driver must be done with the read's OVERLAPPED before it goes.
      CancelIo(driver_.handle());
      DWORD unused = 0;
      FinishRead(TRUE, unused);
    }
    driver_.Close();
    next_ = end_ = 0;
    hung_up_ = false;
  }

  // A port that has gone fails its read; from then on only the wake-up
  // event is waited on, so the loop above cannot spin.
  void WaitForInput() override {
    if (!Watched()) {
      WaitForSingleObject(wake_up_.get(), wait_limit_ms_);
      return;
    }
    if (Buffered() || !StartWaitingRead()) return;
    if (!reads_wait_) {
      WaitForSingleObject(wake_up_.get(), std::min(kPollPeriodMs, wait_limit_ms_));
      return;
    }
    const HANDLE waits[2] = {wake_up_.get(), read_done_.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, wait_limit_ms_) == WAIT_OBJECT_0 + 1) {
      CollectWaitingRead();
    }
  }

  void WakeUp() override { SetEvent(wake_up_.get()); }

 private:
  bool Watched() const { return driver_.handle() != INVALID_HANDLE_VALUE && !hung_up_; }

  bool Buffered() const { return next_ < end_; }

  // Starts a read of `length` bytes into the empty buffer; false when the
  // driver refuses it. `count` is the bytes read when it ended at once;
  // otherwise it runs on.
  bool StartRead(DWORD length, DWORD& count) {
    next_ = end_ = 0;
    read_ = OVERLAPPED{};
    read_.hEvent = read_done_.get();
    ResetEvent(read_done_.get());
    count = 0;
    if (ReadFile(driver_.handle(), buffer_.data(), length, &count, &read_)) return true;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    read_running_ = true;
    return true;
  }

  // Takes in one read all that the driver holds, up to the buffer's size,
  // as the line may bring thousands of bytes a second; false when nothing
  // waits or the port failed. The bytes wait, so the read ends at once even
  // when it went pending.
  bool FillBuffer() {
    if (read_running_ || hung_up_) return false;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(driver_.handle(), &errors, &status)) {
      hung_up_ = true;
      return false;
    }
    if (status.cbInQue == 0) return false;
    const DWORD length = std::min<DWORD>(status.cbInQue, kReadBufferSize);
    DWORD count = 0;
    if (!StartRead(length, count) || (read_running_ && !FinishRead(TRUE, count))) {
      hung_up_ = true;
      return false;
    }
    end_ = count;
    return Buffered();
  }

  // Ends the running read, waiting for it when `wait`; false while it still
  // runs (and `wait` is false) and when it failed.
  bool FinishRead(BOOL wait, DWORD& count) {
    count = 0;
    if (!GetOverlappedResult(driver_.handle(), &read_, &count, wait)) {
      if (GetLastError() == ERROR_IO_INCOMPLETE) return false;
      read_running_ = false;
      hung_up_ = true;
      return false;
    }
    read_running_ = false;
    return true;
  }

  // Unless one runs, starts the one-byte read that waits for the next byte;
  // false when the wait is over already (a byte was taken, or the port failed).
  bool StartWaitingRead() {
    if (read_running_) return true;
    DWORD count = 0;
    if (!StartRead(1, count)) {
      hung_up_ = true;
      return false;
    }
    if (read_running_) return true;
    TakeRead(count);
    return !Buffered();
  }

  void CollectWaitingRead() {
    DWORD count = 0;
    if (read_running_ && FinishRead(FALSE, count)) TakeRead(count);
  }

  // A read that ends without a byte shows that the driver's time-outs end
  // reads at once; the port is then asked every few milliseconds instead.
  void TakeRead(DWORD count) {
    end_ = count;
    if (count == 0) reads_wait_ = false;
  }

  const DWORD wait_limit_ms_;
  // Auto-reset: a raise while nobody waits ends the next wait at once.
  UniqueEvent wake_up_{false, false};
  UniqueEvent read_done_{true, false};
  Win32CommDriver driver_;
  OVERLAPPED read_{};
  bool read_running_ = false;
  // The bytes of the last read; those from next_ to end_ are not yet taken.
  std::array<uint8_t, kReadBufferSize> buffer_{};
  DWORD next_ = 0;
  DWORD end_ = 0;
  // Whether a read waits for a byte, as it does with the time-outs off.
  bool reads_wait_ = true;
  bool hung_up_ = false;
  std::string failure_;
};

}  // namespace

std::unique_ptr<SerialPort> MakeSystemSerialPort() { return MakeSystemSerialPort(kInputWaitLimit); }

std::unique_ptr<SerialPort> MakeSystemSerialPort(std::chrono::milliseconds wait_limit) {
  return std::make_unique<WindowsSerialPort>(wait_limit);
}

}  // namespace serial
