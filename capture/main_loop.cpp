#include "capture/main_loop.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "capture/number_input.h"
#include "capture/results.h"
#include "capture/serial/port_settings.h"
#include "capture/store_duration.h"
#include "protocol/line_protocol.h"
#include "screen/print/print_forms.h"

namespace capture {

using namespace screen;
using namespace print;

namespace {

constexpr std::string_view kPortPrompt = "Bitte Com Port eingeben ";
constexpr std::string_view kTolerancePrompt = "Toleranz ";
constexpr std::string_view kToleranceRefused =
    "Fehler: Die Toleranz muss zwischen 1 und 1073709056 liegen!";
constexpr std::string_view kOpenFailed = "Fehler: Der Port konnte nicht geoeffnet werden!";
constexpr std::string_view kCaptureHint =
    "Taste an der Fernbedienung druecken, danach die SpaceTaste zum Auswerten";
constexpr std::string_view kSpaceKey = " ";
constexpr std::string_view kEscapeKey = "\x1b";

// The clustering needs a window of at least one count, and its upper bound
// (the largest count 65535 plus twice the tolerance) must fit 32 bits.
constexpr int32_t kMinTolerance = 1;
constexpr int32_t kMaxTolerance = 1073709056;

constexpr int kExitByEscape = 0;

enum class WaitOutcome { ByteRead, SpaceBar, Escape };
enum class CaptureEnd { SpaceBar, Escape };

class MainLoop {
 public:
  MainLoop(analysis::ProgramTables& tables, TextScreen& screen, serial::SerialPort& port,
           const ProgramVariant& variant, std::string table_file, const MainLoopClock& clock,
           const FailureReport& report, const TableWrittenReport& written,
           const PortOpenedReport& opened)
      : tables_(tables),
        screen_(screen),
        port_(port),
        variant_(variant),
        table_file_(std::move(table_file)),
        clock_(clock),
        report_(report),
        written_(written),
        opened_(opened) {}

  int Run() {
    if (variant_.fixed_tolerance) tables_.Tolerance = *variant_.fixed_tolerance;
    for (;;) {
      AskForSettings();
      screen_.ClearScreen();
      // Captures follow each other on the same port until it fails to open.
      while (OpenForCapture()) {
        if (Capture() == CaptureEnd::Escape) {
          port_.ClosePort();
          return kExitByEscape;
        }
        const exports::TableFileOutcome outcome =
            ShowAndWriteResults(tables_, screen_, variant_, table_file_);
        if (outcome.result != exports::TableFileResult::Written) {
          WriteText(screen_, outcome.message, Separator::LineBreak);
          Report(outcome.reason.empty() ? outcome.message
                                        : outcome.message + ": " + outcome.reason);
        }
        if (outcome.result == exports::TableFileResult::OpenFailed) return kExitNoTableFile;
        if (outcome.result == exports::TableFileResult::Written && written_) written_(tables_);
      }
    }
  }

 private:
  void AskForSettings() {
    port_number_ = ReadNumber(screen_, kPortPrompt);
    if (variant_.fixed_tolerance) return;
    for (;;) {
      tables_.Tolerance = ReadNumber(screen_, kTolerancePrompt);
      if (tables_.Tolerance >= kMinTolerance && tables_.Tolerance <= kMaxTolerance) return;
      WriteText(screen_, kToleranceRefused, Separator::LineBreak);
    }
  }

  // Resets the capture's counters and opens the port; on failure the
  // message stays on the screen above the prompts that follow.
  bool OpenForCapture() {
    tables_.PulseCount = 0;
    tables_.ConsumedCount = 0;
    tables_.TokenCount = 0;
    const std::string port_spec =
        protocol::PortName(port_number_) + std::string(serial::kCapturePortSettings);
    if (port_.OpenPort(port_spec) != 0) {
      WriteText(screen_, kOpenFailed, Separator::LineBreak);
      Report(port_.OpenFailure());
      return false;
    }
    if (opened_) opened_();
    WriteText(screen_, kCaptureHint, Separator::LineBreak);
    last_key_look_ = clock_();
    return true;
  }

  CaptureEnd Capture() {
    for (;;) {
      WaitOutcome outcome = WaitForByte(high_byte_);
      if (outcome == WaitOutcome::ByteRead) outcome = WaitForByte(low_byte_);
      // The space bar between the two bytes drops the high byte read.
      if (outcome == WaitOutcome::Escape) return CaptureEnd::Escape;
      if (outcome == WaitOutcome::SpaceBar) {
        port_.ClosePort();
        return CaptureEnd::SpaceBar;
      }
      StoreDuration(tables_, variant_.counts, high_byte_, low_byte_);
      WriteText(screen_, ".", Separator::None);
    }
  }

  // The keyboard is looked at when no received byte waits, and while bytes
  // keep coming once kLongestKeyboardGap has passed since the last look;
  // when there is neither a byte nor a key, sleep until one may have come.
  WaitOutcome WaitForByte(uint8_t& byte) {
    for (;;) {
      const bool byte_waits = port_.ByteWaiting();
      if (!byte_waits || clock_() - last_key_look_ >= kLongestKeyboardGap) {
        last_key_look_ = clock_();
        const std::string key = screen_.PollKey();
        if (key == kSpaceKey) return WaitOutcome::SpaceBar;
        if (key == kEscapeKey) return WaitOutcome::Escape;
        if (!byte_waits) {
          if (key.empty()) port_.WaitForInput();
          continue;
        }
      }
      port_.ReadByte(byte);
      return WaitOutcome::ByteRead;
    }
  }

  void Report(const std::string& reason) const {
    if (report_ && !reason.empty()) report_(reason);
  }

  analysis::ProgramTables& tables_;
  TextScreen& screen_;
  serial::SerialPort& port_;
  const ProgramVariant variant_;
  const std::string table_file_;
  const MainLoopClock clock_;
  const FailureReport report_;
  const TableWrittenReport written_;
  const PortOpenedReport opened_;
  std::chrono::steady_clock::time_point last_key_look_;
  // A failed read leaves the byte as it was.
  uint8_t high_byte_ = 0;
  uint8_t low_byte_ = 0;
  // The number typed at the first prompt; it names the port "COM" and the
  // number for every capture until an open fails.
  int32_t port_number_ = 0;
};

}  // namespace

int RunMainLoop(analysis::ProgramTables& tables, TextScreen& screen, serial::SerialPort& port,
                const ProgramVariant& variant, const std::string& table_file,
                const MainLoopClock& clock, const FailureReport& report,
                const TableWrittenReport& written, const PortOpenedReport& opened) {
  return MainLoop(tables, screen, port, variant, table_file, clock, report, written, opened).Run();
}

}  // namespace capture
