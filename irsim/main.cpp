/*
 * Turns the arguments into one of four ends: a standard option's answer, the printed device path,
 * an error with status 2, or a run whose status RunIrsim returns. The replay file is read and the
 * board's line is made before RunIrsim starts, so a fault in either ends the program first.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/capped_file.h"
#include "formats/capture_reader.h"
#include "irsim/board/board_line.h"
#include "irsim/options.h"
#include "irsim/run.h"
#include "protocol/port_device.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "irsim: %s\n", message.c_str());
  return 2;
}

// The replay's stream, or an error naming the file and line.
formats::ReadResult LoadReplay(const Options& options) {
  const formats::FileText file = formats::ReadCappedFile(options.replay_file);
  if (!file.error.empty()) {
    formats::ReadResult result;
    result.error = file.error;
    return result;
  }
  return formats::ReadCapture(file.text, options.replay_file, options.format, options.signal);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const ParsedOptions parsed = ParseOptions(args);
  if (parsed.standard_option) return PrintStandardAnswer(*parsed.standard_option, IrsimHelp());
  if (!parsed.error.empty()) return Fail(parsed.error);
  // 0 means the option was not given, since its range starts at 1.
  if (parsed.options.port_path != 0) {
    std::printf(
        "%s\n",
        protocol::UserPortDevicePath(static_cast<uint32_t>(parsed.options.port_path)).c_str());
    return 0;
  }
  formats::ReadResult replay;
  if (parsed.options.trigger == Trigger::kReplay) {
    replay = LoadReplay(parsed.options);
    if (!replay.error.empty()) return Fail(replay.error);
    // Notes go to standard error and do not stop the run, unlike an error.
    for (const std::string& note : replay.notes) std::fprintf(stderr, "irsim: %s\n", note.c_str());
  }
  // Stays empty without --board, and RunIrsim is then handed the empty line.
  Simulator::Line line;
  if (!parsed.options.board.empty()) {
    std::string error;
    line = BoardLine(parsed.options.board, error);
    if (!line) return Fail(error);
  }
  return RunIrsim(parsed.options, replay.signals, std::move(line));
}
