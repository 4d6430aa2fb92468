#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "irsim/options.h"
#include "irsim/replay.h"
#include "irsim/replay_file.h"
#include "irsim/run.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "irsim: %s\n", message.c_str());
  return 2;
}

// The replay's stream, or an error naming the file and line.
ReplayResult LoadReplay(const Options& options) {
  const FileText file = ReadReplayFile(options.replay_file);
  if (!file.error.empty()) {
    ReplayResult result;
    result.error = file.error;
    return result;
  }
  return ParseReplay(file.text, options.replay_file, options.format, options.signal);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const ParsedOptions parsed = ParseOptions(args);
  if (parsed.help) {
    std::fputs(HelpText().data(), stdout);
    return 0;
  }
  if (!parsed.error.empty()) return Fail(parsed.error);
  ReplayResult replay;
  if (parsed.options.trigger == Trigger::kReplay) {
    replay = LoadReplay(parsed.options);
    if (!replay.error.empty()) return Fail(replay.error);
    for (const std::string& note : replay.notes) std::fprintf(stderr, "irsim: %s\n", note.c_str());
  }
  return RunIrsim(parsed.options, replay.signals);
}
