// Writes the table files that avra_assemble_test.sh hands to the AVR
// assembler: a typical capture, the worked example and an empty capture,
// for both programs, into $IRDUMP_AVRA_SAMPLES_DIR. Without that variable
// there is nothing to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/table_file.h"
#include "screen/tests/support/memory_device.h"
#include "support/captures.h"

namespace {

namespace fs = std::filesystem;

struct Sample {
  const char* name;
  std::function<std::unique_ptr<ProgramTables>()> capture;
};

TEST(AvraSamples, WritesEverySampleOfBothPrograms) {
  const char* dir = std::getenv("IRDUMP_AVRA_SAMPLES_DIR");
  if (dir == nullptr) {
    GTEST_SKIP() << "only avra_assemble_test.sh needs the samples";
  }
  const std::vector<Sample> samples = {
      {"typical", TypicalCapture},
      {"worked_example", WorkedExampleCapture},
      {"empty", EmptyCapture},
  };
  const std::vector<std::pair<Build, std::string>> programs = {{Build::Irdump, "irdump"},
                                                               {Build::Fixtol, "fixtol"}};
  for (const auto& [build, program] : programs) {
    for (const Sample& sample : samples) {
      const fs::path path = fs::path(dir) / (program + "_" + sample.name + ".asm");
      MemoryDevice screen(100);
      EXPECT_EQ(WriteTableFile(*sample.capture(), build, screen, path.string()),
                TableFileResult::Written)
          << path;
    }
  }
}

}  // namespace
