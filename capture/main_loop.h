#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "analysis/program_tables.h"
#include "capture/program_variant.h"
#include "capture/serial/serial_port.h"
#include "screen/text_screen.h"

namespace capture {

inline constexpr char kTableFileName[] = "IR_Dump.asm";

// While bytes keep arriving, the capture looks at the keyboard at least this
// often, so that a line that never pauses cannot lock the keys out.
inline constexpr std::chrono::milliseconds kLongestKeyboardGap{50};

// The exit code when the table file cannot be created.
inline constexpr int kExitNoTableFile = -1;

using MainLoopClock = std::function<std::chrono::steady_clock::time_point()>;
// Takes what failed (the reason why a port did not open, the table file
// that could not be written) to where a person reads it beside the screen.
using FailureReport = std::function<void(const std::string& reason)>;
// Told of every table file written whole, with the tables of its capture,
// so that the program can say what it wrote and, at its end, how often.
using TableWrittenReport = std::function<void(const analysis::ProgramTables& tables)>;
// Told of every port opened for a capture (SerialPort::OpenedPort says which).
using PortOpenedReport = std::function<void()>;

// The program's whole control flow: prompts, captures, analyses, shows the
// results and writes the table file, capture after capture. Returns the
// exit code: 0 after Escape during a capture, -1 when the table file
// cannot be created. `clock` times the looks at the keyboard; `report`, when
// set, gets the reason of every failed open and every table file failure;
// `written`, when set, is called after each table file written, and
// `opened` after each port opened.
int RunMainLoop(analysis::ProgramTables& tables, screen::TextScreen& screen,
                serial::SerialPort& port, const ProgramVariant& variant,
                const std::string& table_file = kTableFileName,
                const MainLoopClock& clock = std::chrono::steady_clock::now,
                const FailureReport& report = {}, const TableWrittenReport& written = {},
                const PortOpenedReport& opened = {});

}  // namespace capture
