#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "formats/capped_file.h"
#include "irinfo/exports.h"
#include "irinfo/options.h"
#include "irinfo/plot.h"
#include "irinfo/report.h"
#include "irinfo/reports.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "irinfo: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const IrinfoOptions options = ParseIrinfoOptions(args);
  if (options.standard_option) return PrintStandardAnswer(*options.standard_option, IrinfoHelp());
  if (!options.error.empty()) return Fail(options.error);
  const formats::FileText file = formats::ReadCappedFile(options.file);
  if (!file.error.empty()) return Fail(file.error);
  const Capture capture = ReadCapture(file.text, options.file, options.request);
  if (!capture.error.empty()) return Fail(capture.error);
  for (const std::string& note : capture.notes) std::fprintf(stderr, "irinfo: %s\n", note.c_str());
  const Report report = Analyse(capture, options.file);
  if (!options.plot_file.empty()) {
    const std::string error = WritePlot(report, options.plot_file);
    if (!error.empty()) return Fail(error);
  }
  std::string out;
  if (options.export_format) {
    formats::WriteResult written = ExportCapture(report, *options.export_format);
    if (!written.error.empty()) return Fail(written.error);
    out = std::move(written.text);
  } else {
    out = options.json ? JsonReport(report) : TextReport(report);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
