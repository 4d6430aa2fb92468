// Capture throughput from a pseudo-terminal: a thread writes a known byte
// stream into the master side as fast as the driver takes it, and the port
// reads it the way the main loop does (a byte while one waits, otherwise a
// look at the keyboard and a wait for input), checking every byte in order.
// The goal is at least 2 MB/s. The reference in the same run is a plain
// read() of the same pseudo-terminal into a buffer of 4096 bytes, the most
// the driver hands over.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "capture/serial/serial_port.h"
#include "support/pseudo_terminal.h"

namespace {

constexpr char kSpec[] = "COM7:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME";
constexpr size_t kStreamBytes = size_t{1} << 22;  // 4 MiB an iteration
constexpr size_t kChunk = 65536;

uint8_t StreamByte(size_t index) { return static_cast<uint8_t>(index * 7 + index / 251); }

const std::vector<uint8_t>& Stream() {
  static const std::vector<uint8_t> stream = [] {
    std::vector<uint8_t> bytes(kStreamBytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = StreamByte(i);
    return bytes;
  }();
  return stream;
}

// Writes the stream in chunks; the writes wait while the driver is full.
std::thread SendStream(const PseudoTerminal& pty) {
  return std::thread([&pty] {
    const std::vector<uint8_t>& stream = Stream();
    for (size_t sent = 0; sent < stream.size(); sent += kChunk) {
      pty.Send(std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(sent),
                                    stream.begin() + static_cast<std::ptrdiff_t>(sent + kChunk)));
    }
  });
}

void Report(benchmark::State& state, size_t misplaced, int64_t key_looks) {
  if (misplaced != 0) state.SkipWithError("bytes arrived changed or out of order");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kStreamBytes));
  state.counters["key_looks"] =
      benchmark::Counter(static_cast<double>(key_looks), benchmark::Counter::kAvgIterations);
}

void CaptureThroughput(benchmark::State& state) {
  PseudoTerminal pty;
  ConfigHome home;
  home.Link("COM7", pty.slave_path());
  std::unique_ptr<serial::SerialPort> port = serial::MakeSystemSerialPort();
  size_t misplaced = 0;
  int64_t key_looks = 0;
  for (auto _ : state) {
    if (port->OpenPort(kSpec) != 0) {
      state.SkipWithError("the port did not open");
      return;
    }
    std::thread sender = SendStream(pty);
    size_t received = 0;
    while (received < kStreamBytes) {
      uint8_t byte = 0;
      if (port->ByteWaiting()) {
        port->ReadByte(byte);
        misplaced += byte != StreamByte(received) ? 1 : 0;
        ++received;
        continue;
      }
      ++key_looks;  // the main loop looks at the keyboard here
      port->WaitForInput();
    }
    sender.join();
    port->ClosePort();
  }
  Report(state, misplaced, key_looks);
}

// The slave side in raw mode, read as fast as the driver hands it over.
void RawReadReference(benchmark::State& state) {
  PseudoTerminal pty;
  const int fd = open(pty.slave_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios line{};
  tcgetattr(fd, &line);
  cfmakeraw(&line);
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &line);
  size_t misplaced = 0;
  int64_t waits = 0;
  std::vector<uint8_t> buffer(4096);
  for (auto _ : state) {
    std::thread sender = SendStream(pty);
    size_t received = 0;
    while (received < kStreamBytes) {
      const ssize_t count = read(fd, buffer.data(), buffer.size());
      if (count <= 0) {
        ++waits;
        pollfd readable{fd, POLLIN, 0};
        poll(&readable, 1, 1000);
        continue;
      }
      for (ssize_t i = 0; i < count; ++i) {
        misplaced += buffer[static_cast<size_t>(i)] != StreamByte(received) ? 1 : 0;
        ++received;
      }
    }
    sender.join();
  }
  close(fd);
  Report(state, misplaced, waits);
}

BENCHMARK(CaptureThroughput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(RawReadReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
