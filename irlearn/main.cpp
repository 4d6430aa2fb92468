#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "capture/serial/serial_port.h"
#include "irlearn/dialogue.h"
#include "irlearn/key_files.h"
#include "irlearn/options.h"
#include "irlearn/port_capture.h"
#include "irlearn/stdio_conversation.h"

namespace {

// Short enough that the end of a press is seen in good time.
constexpr std::chrono::milliseconds kPortWaitLimit{20};

int Fail(const std::string& message) {
  std::fprintf(stderr, "irlearn: %s\nTry 'irlearn --help' for more information.\n",
               message.c_str());
  return 2;
}

int LearnFromPort(const irlearn::LearnOptions& options) {
  std::unique_ptr<SerialPort> port = MakeSystemSerialPort(kPortWaitLimit);
  const int32_t number = *options.port;
  bool port_failed = false;
  const irlearn::PressSource press = [&]() {
    const irlearn::CapturedPress captured =
        irlearn::CapturePress(*port, number, std::chrono::steady_clock::now);
    port_failed = !captured.failure.empty();
    return irlearn::Received{captured.counts, captured.failure};
  };
  bool save_failed = false;
  const irlearn::RemoteSaver save = [&](const std::vector<irlearn::KeyPresses>& keys) {
    const irlearn::SaveResult result = irlearn::SaveRemote(keys, options.tolerance, options.files);
    save_failed = !result.failure.empty();
    return result;
  };
  irlearn::StdioConversation conversation(stdin, stdout);
  const irlearn::DialogueSettings settings{options.arguments, options.tolerance, {}};
  irlearn::RunDialogue(settings, conversation, press, save);
  return port_failed || save_failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const irlearn::LearnOptions options = irlearn::ParseLearnOptions(args);
  if (options.standard_option) {
    return PrintStandardAnswer(*options.standard_option, irlearn::LearnHelp());
  }
  if (!options.error.empty()) return Fail(options.error);
  if (!options.port) return Fail("learning from files is not built yet");
  return LearnFromPort(options);
}
