#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace serial {

// The serial port layer: one port open at a time, polled by the main loop.
class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the port that the port specification text names; 0 when it is open.
  virtual int OpenPort(std::string_view port_spec) = 0;
  // True when at least one received byte waits; a failed query is false.
  // Once the bytes of a read that took all the driver held are used up, it
  // may stay false until the next WaitForInput, which returns at once when
  // bytes came meanwhile: callers wait for input whenever it is false.
  virtual bool ByteWaiting() = 0;
  // Reads one byte; false (and `byte` unchanged) when none could be read.
  virtual bool ReadByte(uint8_t& byte) = 0;
  virtual void ClosePort() = 0;
  // Why the last OpenPort failed, for a person: the port, the device it
  // maps to, the system's reason and, where there is one, the remedy.
  // Empty after an open that succeeded, or when nothing is known.
  virtual std::string OpenFailure() const { return {}; }
  // The port that the last OpenPort opened and the device it maps to, for a
  // person; empty after a failed open, or when the system tells nothing.
  virtual std::string OpenedPort() const { return {}; }
  // Sleeps until a received byte may be waiting or WakeUp() was called.
  // Never waits on the port alone, and never spins on a port that hung up.
  // While bytes trickle in, a port may first let them gather for a frame
  // of the screen's time (the POSIX port: kGatherTime), so that a line
  // that never pauses does not wake the program for every few bytes.
  virtual void WaitForInput() = 0;
  // Ends a WaitForInput, or makes the next one return at once when none is
  // running (also while the port is closed); safe to call from any thread
  // (the screen calls it whenever it queues a key).
  virtual void WakeUp() = 0;
};

// The longest a WaitForInput sleeps when nothing happens: a safety net so
// that no lost wake-up can ever stall the program, long enough that an idle
// capture lets the processor sleep.
inline constexpr std::chrono::milliseconds kInputWaitLimit{1000};

// The serial port of this operating system.
std::unique_ptr<SerialPort> MakeSystemSerialPort();
// The same with another safety net for WaitForInput.
std::unique_ptr<SerialPort> MakeSystemSerialPort(std::chrono::milliseconds wait_limit);

}  // namespace serial
