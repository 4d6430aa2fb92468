#include <windows.h>

#include <atomic>

#include "irlearn/interrupts_held.h"

namespace irlearn {

namespace {

std::atomic<bool> interrupted{false};

// Takes Ctrl+C and Ctrl+Break in, to be answered once the files are written.
BOOL WINAPI NoteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = true;
  return TRUE;
}

}  // namespace

struct InterruptsHeld::Saved {};

InterruptsHeld::InterruptsHeld() : saved_(new Saved) { SetConsoleCtrlHandler(NoteInterrupt, TRUE); }

// Ends the program as Ctrl+C would have, now that the files are whole.
InterruptsHeld::~InterruptsHeld() {
  SetConsoleCtrlHandler(NoteInterrupt, FALSE);
  delete saved_;
  if (interrupted) ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace irlearn
