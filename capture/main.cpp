#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/program_tables.h"
#include "capture/closing_line.h"
#include "capture/failure_notice.h"
#include "capture/main_loop.h"
#include "capture/program_help.h"
#include "capture/program_variant.h"
#include "capture/serial/serial_port.h"
#include "capture/status_line.h"
#include "screen/presenter/presenter.h"
#include "screen/text_screen.h"

using namespace screen;
using namespace presenter;

// The one place where the two programs part.
#ifdef IRDUMP_FIXTOL
constexpr const capture::ProgramVariant& kVariant = capture::kIrdumpFixtol;
constexpr const ProgramHelp& kHelp = capture::kIrdumpFixtolHelp;
#else
constexpr const capture::ProgramVariant& kVariant = capture::kIrdump;
constexpr const ProgramHelp& kHelp = capture::kIrdumpHelp;
#endif

int main(int argc, char** argv) {
  const bool errors_reach_someone = capture::ConnectStandardStreams();
  // An argument the program does not take never starts the prompts.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const std::optional<int> status = AnswerArgumentsOfPlainProgram(args, kHelp)) return *status;
  // The tables are large; they live for the whole run.
  static analysis::ProgramTables tables;
  TextScreen screen;
  const std::string title = std::filesystem::path(argv[0]).stem().string();
  std::unique_ptr<Presenter> presenter = OpenTextScreen(screen, title);
  if (!presenter) {
    // Without any screen the prompts would wait for keys nobody can type.
    ReportNoScreen(title);
    return 1;
  }
  std::unique_ptr<serial::SerialPort> port = serial::MakeSystemSerialPort();
  screen.SetKeyListener([&port] { port->WakeUp(); });
  // Why a port did not open or the table file was not written goes to
  // standard error too, as a window may vanish with its message; not when
  // that would write over the screen. When nobody reads standard error, a
  // message box over the window tells it before the program goes on. The
  // status line (the terminal's title) shows it in any case.
  const bool beside_the_screen = !presenter->DrawsOnStandardError();
  capture::StatusLine status(
      title, [&presenter](const std::string& line) { presenter->ShowStatus(line); });
  std::string last_reason;
  const capture::FailureReport report = [&](const std::string& reason) {
    status.Failed(reason);
    if (!beside_the_screen) return;
    std::fprintf(stderr, "%s: %s\n", title.c_str(), reason.c_str());
    last_reason = reason;
    if (!errors_reach_someone) capture::ShowMessageBox(title, reason);
  };
  int captures_written = 0;
  std::error_code no_folder;  // the current folder was removed: its file's name alone
  std::string table_file = std::filesystem::absolute(capture::kTableFileName, no_folder).string();
  if (no_folder) table_file = capture::kTableFileName;
  presenter->SetClosingLine(capture::ClosingLine(title, captures_written, table_file));
  const capture::TableWrittenReport written = [&](const analysis::ProgramTables& captured) {
    ++captures_written;
    presenter->SetClosingLine(capture::ClosingLine(title, captures_written, table_file));
    status.TableWritten(table_file, capture::CaptureCoding(captured, kVariant.counts));
  };
  const capture::PortOpenedReport opened = [&] { status.PortOpened(port->OpenedPort()); };
  const int exit_code =
      capture::RunMainLoop(tables, screen, *port, kVariant, capture::kTableFileName,
                           std::chrono::steady_clock::now, report, written, opened);
  screen.SetKeyListener({});
  presenter.reset();  // the window closes at once, the terminal is restored
  if (exit_code == capture::kExitNoTableFile && !errors_reach_someone) {
    // The full path tells a double-click user which folder it was.
    capture::ShowMessageBox(title, title + " has ended: " + last_reason + " (" + table_file + ")");
  }
  std::fputs(capture::ClosingLine(title, captures_written, table_file).c_str(), stdout);
  return exit_code;
}
