#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/standard_options.h"
#include "formats/capture_format.h"
#include "irsim/codings.h"

// What makes irsim send: a key pressed in its terminal, a timer, or a program
// opening the port (for a burst or a replay).
enum class Trigger { kKeys, kEvery, kBurst, kReplay };

// kLine sends at most 3840 bytes per second, like the 38400-baud line.
enum class Pace { kLine, kFast };

struct Options {
  int32_t port = 9;
  // Not 0: only print the device that irdump opens for this port number.
  int32_t port_path = 0;
  Coding coding = Coding::kNec;
  std::optional<uint32_t> address;
  std::optional<uint32_t> command;  // without it the command counts up per key press
  int repeats = 0;
  int jitter = 1;
  int skew = 1;
  uint32_t seed = 1;
  Pace pace = Pace::kLine;
  Trigger trigger = Trigger::kKeys;
  std::chrono::milliseconds every{0};
  int burst = 0;
  std::string replay_file;
  formats::CaptureFormat format = formats::CaptureFormat::kAuto;
  // Not empty: the measuring firmware of this board runs in simavr and sends
  // what it measures of the signal.
  std::string board;
  std::string signal;  // the one signal of a replay file to send; empty: all in turn
};

struct ParsedOptions {
  Options options;
  std::optional<StandardOption> standard_option;  // set: nothing else is read
  std::string error;                              // empty when the options are good
};

// The arguments after the program name.
ParsedOptions ParseOptions(std::span<const std::string_view> args);

const ProgramHelp& IrsimHelp();
