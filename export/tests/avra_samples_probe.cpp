// Writes the table files that avra_assemble_test.sh hands to the AVR
// assembler: a typical capture, the worked example, an empty capture and one
// of short tokens only, for both programs, into the folder given as the
// argument.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/table_file.h"
#include "support/captures.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
  const char* name;
  std::function<std::unique_ptr<analysis::ProgramTables>()> capture;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: avra_samples_probe <folder>\n");
    return 2;
  }
  const std::vector<Sample> samples = {
      {"typical", TypicalCapture},
      {"worked_example", WorkedExampleCapture},
      {"empty", EmptyCapture},
      {"short_tokens", ShortTokensCapture},
  };
  const std::vector<std::pair<exports::TableFileForm, std::string>> programs = {
      {exports::TableFileForm::Guarded, "irdump"}, {exports::TableFileForm::Plain, "fixtol"}};
  for (const auto& [form, program] : programs) {
    for (const Sample& sample : samples) {
      const fs::path path = fs::path(argv[1]) / (program + "_" + sample.name + ".asm");
      if (exports::WriteTableFile(*sample.capture(), form, path.string()).result !=
          exports::TableFileResult::Written) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
