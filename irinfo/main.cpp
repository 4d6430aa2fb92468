#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "formats/capped_file.h"
#include "irinfo/exports.h"
#include "irinfo/options.h"
#include "irinfo/output.h"
#include "irinfo/plot.h"
#include "irinfo/report.h"
#include "irinfo/reports.h"

namespace {

// The exit status when the output cannot be written, or the capture not in
// the format asked for; 2 is for bad options and input.
constexpr int kOutputFailed = 1;

void Say(const std::string& message) { std::fprintf(stderr, "irinfo: %s\n", message.c_str()); }

int Fail(const std::string& message) {
  Say(message);
  return 2;
}

}  // namespace

// Writes the report, the export or the picture; the exit status.
int WriteOut(const Capture& capture, const IrinfoOptions& options) {
  if (!options.plot_file.empty()) {
    const std::string error = WritePlot(Analyse(capture, options.file), options.plot_file);
    if (!error.empty()) return Fail(error);
  }
  FileOutput out(stdout);
  if (options.export_format) {
    formats::WriteResult written = ExportCapture(capture, *options.export_format);
    for (const std::string& note : written.notes) Say(note);
    if (!written.error.empty()) {
      Say("cannot export: " + written.error);
      out.Close();
      return kOutputFailed;
    }
    out.Add(written.text);
  } else if (options.json) {
    WriteJsonReport(capture, options.file, out);
  } else {
    WriteTextReport(capture, options.file, out);
  }
  const std::string error = out.Close();
  if (error.empty()) return 0;
  Say(error);
  return kOutputFailed;
}

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const IrinfoOptions options = ParseIrinfoOptions(args);
  if (options.standard_option) return PrintStandardAnswer(*options.standard_option, IrinfoHelp());
  if (!options.error.empty()) return Fail(options.error);
  formats::FileText file = formats::ReadCappedFile(options.file);
  if (!file.error.empty()) return Fail(file.error);
  const Capture capture = ReadCapture(file.text, options.file, options.request);
  if (!capture.error.empty()) return Fail(capture.error);
  // The capture holds all it needs of the text.
  std::string().swap(file.text);
  for (const std::string& note : capture.notes) Say(note);
  return WriteOut(capture, options);
}
