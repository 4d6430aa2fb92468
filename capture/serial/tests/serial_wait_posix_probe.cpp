// Measures what the capture's idle wait costs: WaitForInput in a loop for
// about five seconds with nothing arriving, on an open port that stays
// idle and on a port whose device has gone. Prints processor time over wall
// time for each; a loop that spins would show about 1.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "capture/serial/serial_port.h"
#include "capture/serial/tests/support/pseudo_terminal.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool Measure(const char* label, bool hang_up) {
  PseudoTerminal pty;
  ConfigHome home;
  home.Link("COM7", pty.slave_path());
  std::unique_ptr<serial::SerialPort> port = serial::MakeSystemSerialPort();
  if (port->OpenPort("COM7:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME") != 0) {
    std::fprintf(stderr, "%s: the pseudo-terminal did not open\n", label);
    return false;
  }
  if (hang_up) pty.CloseMaster();
  const double cpu_start = CpuSeconds();
  const auto wall_start = std::chrono::steady_clock::now();
  long waits = 0;
  while (std::chrono::steady_clock::now() - wall_start < std::chrono::seconds(5)) {
    port->WaitForInput();
    if (port->ByteWaiting()) {
      std::fprintf(stderr, "%s: a byte arrived\n", label);
      return false;
    }
    ++waits;
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
  const double cpu = CpuSeconds() - cpu_start;
  std::printf("%-8s wall %.3f s, cpu %.6f s, cpu/wall %.6f, %ld waits\n", label, wall.count(), cpu,
              cpu / wall.count(), waits);
  return true;
}

}  // namespace

int main() {
  const bool measured = Measure("idle", false) && Measure("hung-up", true);
  return measured ? 0 : 1;
}
