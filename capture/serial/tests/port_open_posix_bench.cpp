// How soon the next capture listens: from the call that opens the port again
// (the main loop makes it as soon as the table file is written) to the flush
// of the line's input, from which on every byte sent is kept. The real
// system calls do the work; the flush's own call notes the time. The goal is
// 2 ms; `goal_ratio` is the time to listening over it, and the whole open,
// with its search through every process's open files for another holder of
// the device, is shown beside (`open_ms`).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "capture/serial/serial_calls_posix.h"
#include "capture/serial/serial_port.h"
#include "support/pseudo_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSpec[] = "COM7:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME";
constexpr double kGoalMilliseconds = 2.0;

class FlushTimedCalls : public serial::SerialCalls {
 public:
  int Flush(int fd, int queue) override {
    flushed = Clock::now();
    return serial::SerialCalls::Flush(fd, queue);
  }
  Clock::time_point flushed;
};

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void NextCaptureListens(benchmark::State& state) {
  PseudoTerminal pty;
  ConfigHome home;
  home.Link("COM7", pty.slave_path());
  FlushTimedCalls calls;
  std::unique_ptr<serial::SerialPort> port =
      serial::MakePosixSerialPort(calls, serial::kInputWaitLimit);
  double listening_ms = 0;
  double open_ms = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool opened = port->OpenPort(kSpec) == 0;
    const Clock::time_point returned = Clock::now();
    if (!opened) {
      state.SkipWithError("the port did not open");
      return;
    }
    listening_ms += Milliseconds(calls.flushed - start);
    open_ms += Milliseconds(returned - start);
    port->ClosePort();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["listening_ms"] = listening_ms / runs;
  state.counters["open_ms"] = open_ms / runs;
  state.counters["goal_ratio"] = listening_ms / runs / kGoalMilliseconds;
}
BENCHMARK(NextCaptureListens)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
