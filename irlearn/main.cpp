/*
 * Runs irlearn from the command line: the parsed options lead either to learning from files in one
 * pass or to a dialogue with the board on a port. Both ways read key files first and save through
 * SaveRemote, once for files and whenever the dialogue asks for it with a port. Results go to
 * standard output, notes on left-out signals and errors to standard error. The exit status is 2
 * for wrong arguments and 1 for a failed read, port or write.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "capture/serial/serial_port.h"
#include "irlearn/dialogue.h"
#include "irlearn/key_files.h"
#include "irlearn/key_report.h"
#include "irlearn/key_sources.h"
#include "irlearn/learning.h"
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

void Say(const std::string& line) { std::printf("%s\n", line.c_str()); }

// The remote's files after a key was learned or when the keys of the files
// are all read: what was written, or why not.
std::string FilesText(const irlearn::RemoteFiles& files) {
  return "IR_Keys.inc, ir_keys.h, " + files.name + ".ir and " + files.name + ".lircd.conf";
}

std::string KeysText(size_t count) {
  return std::to_string(count) + (count == 1 ? " key" : " keys");
}

// Tells what was left out of the files; false when one could not be read.
bool ReportRead(const irlearn::FileKeys& read) {
  for (const std::string& note : read.notes) std::fprintf(stderr, "irlearn: %s\n", note.c_str());
  if (read.error.empty()) return true;
  std::fprintf(stderr, "irlearn: %s\n", read.error.c_str());
  return false;
}

int LearnFromFiles(const irlearn::LearnOptions& options) {
  const irlearn::FileKeys read = irlearn::ReadKeyFiles(options.arguments);
  if (!ReportRead(read)) return 1;
  const irlearn::LearnedRemote remote = irlearn::LearnTellingApart(read.keys, options.tolerance);
  // Said only when irlearn chose the tolerance itself and had to leave the default; a tolerance
  // the user gave is no news.
  if (!options.tolerance && remote.tolerance != irlearn::kDefaultTolerance) {
    Say("tolerance " + std::to_string(remote.tolerance) +
        " counts, so that the tokens tell the keys apart");
  }
  for (const irlearn::LearnedKey& key : remote.keys) {
    Say(irlearn::KeyReport(key));
    if (!key.disagreement.empty()) Say(key.name + ": " + key.disagreement);
  }
  for (const irlearn::Clash& clash : remote.clashes) Say(clash.text);
  // Saving starts from the presses and the tolerance option again, not from `remote`, which serves
  // the report and the count of keys here.
  const irlearn::SaveResult saved =
      irlearn::SaveRemote(read.keys, options.tolerance, options.files);
  if (!saved.unfit.empty()) {
    std::fprintf(stderr, "irlearn: nothing written: %s\n", saved.unfit.c_str());
    return 1;
  }
  if (!saved.failure.empty()) {
    std::fprintf(stderr, "irlearn: %s\n", saved.failure.c_str());
    return 1;
  }
  Say(KeysText(remote.keys.size()) + " written to " + FilesText(options.files));
  return 0;
}

int LearnFromPort(const irlearn::LearnOptions& options) {
  // Without --from the list is empty and no key is known. A file that cannot be read ends the run
  // before the port is touched.
  const irlearn::FileKeys known = irlearn::ReadKeyFiles(options.from);
  if (!ReportRead(known)) return 1;
  std::unique_ptr<serial::SerialPort> port = serial::MakeSystemSerialPort(kPortWaitLimit);
  // Has a value here, since main comes this way only when a port was given.
  const int32_t number = *options.port;
  bool port_failed = false;
  // Both callbacks hold references to the locals around them, so the port and the flags must
  // outlive RunDialogue.
  const irlearn::PressSource press = [&]() {
    const irlearn::CapturedPress captured =
        irlearn::CapturePress(*port, number, std::chrono::steady_clock::now);
    // Set anew at each press, so a later press that opens the port clears an earlier failure, and
    // the exit status follows the last one.
    port_failed = !captured.failure.empty();
    return irlearn::Received{captured.counts, captured.failure};
  };
  bool save_failed = false;
  bool saved = false;
  const irlearn::RemoteSaver save = [&](const std::vector<irlearn::KeyPresses>& keys) {
    const irlearn::SaveResult result = irlearn::SaveRemote(keys, options.tolerance, options.files);
    save_failed = !result.failure.empty();
    // Stays true after the first save that wrote the files, whereas save_failed tells of the
    // latest save alone.
    saved = saved || (result.unfit.empty() && !save_failed);
    return result;
  };
  irlearn::StdioConversation conversation(stdin, stdout);
  const irlearn::DialogueSettings settings{options.arguments, options.tolerance, known.keys};
  const std::vector<irlearn::KeyPresses> keys =
      irlearn::RunDialogue(settings, conversation, press, save);
  if (saved && !save_failed) Say(KeysText(keys.size()) + " in " + FilesText(options.files));
  return port_failed || save_failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const irlearn::LearnOptions options = irlearn::ParseLearnOptions(args);
  // Comes before the error check, as the parser stops at a standard option and looks at nothing
  // else.
  if (options.standard_option) {
    return PrintStandardAnswer(*options.standard_option, irlearn::LearnHelp());
  }
  if (!options.error.empty()) return Fail(options.error);
  return options.port ? LearnFromPort(options) : LearnFromFiles(options);
}
