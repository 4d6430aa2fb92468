#pragma once

#include <functional>
#include <string>

#include "analysis/program_tables.h"
#include "capture/store_duration.h"

namespace capture {

// The status line: what the program did last, in one line that the terminal
// shows as its title while the screen is drawn on it (where the messages on
// standard error would land in the screen). Each line begins with the
// program's name.
class StatusLine {
 public:
  using Show = std::function<void(const std::string& line)>;
  StatusLine(std::string program, Show show)
      : program_(std::move(program)), show_(std::move(show)) {}

  // "irdump: COM3 (/dev/ttyS2) open, waiting for the remote control"; after
  // a capture the same port opens again, and the file's line stays.
  void PortOpened(const std::string& port);
  // "irdump: " and what failed: why the port did not open, or the table file.
  void Failed(const std::string& reason);
  // "irdump: /home/me/IR_Dump.asm written", with the capture's coding when
  // it is known: ", NEC: address 0x04, command 0x08".
  void TableWritten(const std::string& path, const std::string& coding);

 private:
  void Set(const std::string& text);

  std::string program_;
  Show show_;
  bool file_line_shown_ = false;
};

// The coding of the first frame of the capture in `tables` with its fields,
// as irinfo's recognisers name it ("NEC: address 0x04, command 0x08");
// empty when they know no coding of it. `counts` says how the capture's
// counts were stored.
std::string CaptureCoding(const analysis::ProgramTables& tables, CountCorrection counts);

}  // namespace capture
