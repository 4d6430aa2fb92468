// irinfo's reader of IR_Dump.asm on any text, and on files that the table
// file writer itself wrote in both programs' forms: the listing comes back
// as stored, with the program's form and tolerance.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "export/table_file.h"
#include "export/table_listing.h"

namespace {

// The default argument is evaluated at the call, so the message names the caller's line. abort
// makes the fuzzer record the input, and unlike assert it also works with NDEBUG.
void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check on line %d failed\n", line);
  std::abort();
}

// Reading yields an error or at least one duration. The error starts with the file name and stays
// printable ASCII, even when the text holds arbitrary bytes.
void CheckAnyText(const std::string& text) {
  const exports::TableListing listing = exports::ReadTableListing(text, "IR_Dump.asm");
  Check(!listing.error.empty() || !listing.stored.empty());
  Check(listing.error.empty() || listing.error.rfind("IR_Dump.asm", 0) == 0);
  for (const char c : listing.error) Check(c >= 0x20 && c < 0x7F);
}

void CheckWritten(FuzzedDataProvider& input) {
  // The process id keeps fuzzers that run side by side from overwriting each other's file.
  static const std::string path = "/tmp/table_listing_fuzz_" + std::to_string(getpid()) + ".asm";
  const auto tables = std::make_unique<analysis::ProgramTables>();
  const bool guarded = input.ConsumeBool();
  // The plain form does not record the tolerance and the reader then reports 6, so another value
  // would fail the last check.
  tables->Tolerance = guarded ? input.ConsumeIntegralInRange<int32_t>(-50, 50) : 6;
  std::vector<uint16_t> pulses;
  // Each pulse takes two bytes, so a single byte left over ends the loop.
  while (input.remaining_bytes() > 1 && pulses.size() < 300) {
    pulses.push_back(input.ConsumeIntegral<uint16_t>());
  }
  if (pulses.empty()) return;
  std::copy(pulses.begin(), pulses.end(), tables->PulseTable.begin());
  tables->PulseCount = static_cast<int32_t>(pulses.size());
  // For a tolerance of zero or below clustering is skipped and the token table stays zeroed; the
  // listing must come back all the same.
  if (tables->Tolerance > 0) analysis::ClusterPulses(*tables);
  Check(
      exports::WriteTableFile(
          *tables, guarded ? exports::TableFileForm::Guarded : exports::TableFileForm::Plain, path)
          .result == exports::TableFileResult::Written);
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  std::remove(path.c_str());
  const exports::TableListing listing = exports::ReadTableListing(text.str(), "IR_Dump.asm");
  Check(listing.error.empty());
  Check(listing.stored == pulses);
  Check(listing.corrected == guarded);
  Check(listing.tolerance == tables->Tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    // Starting with the label takes the random bytes straight to the parsing of the listing.
    CheckAnyText("Ir_Werte:" + input.ConsumeRemainingBytesAsString());
  } else {
    CheckWritten(input);
  }
  return 0;
}
