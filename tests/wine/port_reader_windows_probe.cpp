// The plainest reader of a serial port: opens COM<n> at 38400 baud and reads
// it in large synchronous reads until it is ended, keeping nothing. What it
// takes in a second is the most that any program gets through the driver.
//   port_reader_windows_probe <n>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string device = "\\\\.\\COM" + std::to_string(std::atoi(argv[1]));
  const HANDLE port = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) return 1;
  DCB line{};
  line.DCBlength = sizeof line;
  if (!GetCommState(port, &line)) return 1;
  line.BaudRate = 38400;
  line.ByteSize = 8;
  line.Parity = NOPARITY;
  line.StopBits = ONESTOPBIT;
  line.fBinary = TRUE;
  // A read returns as soon as bytes are there, or after a second without.
  COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, 1000, 0, 0};
  if (!SetCommState(port, &line) || !SetCommTimeouts(port, &timeouts)) return 1;
  static char buffer[65536];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(port, buffer, sizeof buffer, &count, nullptr)) return 1;
  }
}
