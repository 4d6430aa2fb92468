#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "capture/failure_notice.h"
#include "protocol/wide_text_windows.h"

namespace capture {

namespace {

// A file, a pipe or a console.
bool TakesOutput(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// A desktop program gets no console of its own; from cmd.exe or PowerShell
// it borrows theirs.
bool ConnectStandardStreams() {
  const bool error_taken = TakesOutput(GetStdHandle(STD_ERROR_HANDLE));
  const bool output_taken = TakesOutput(GetStdHandle(STD_OUTPUT_HANDLE));
  if (error_taken && output_taken) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return error_taken;
  if (!error_taken) std::freopen("CONOUT$", "w", stderr);
  if (!output_taken) std::freopen("CONOUT$", "w", stdout);
  return true;
}

void ShowMessageBox(const std::string& title, const std::string& text) {
  MessageBoxW(nullptr, protocol::WideFromUtf8(text).c_str(), protocol::WideFromUtf8(title).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace capture
