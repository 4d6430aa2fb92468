// The Pronto reader on any text, and on learned codes written from known
// burst pairs: each burst comes back as the count closest to its time, the
// frequency word f standing for a carrier period of f x 0.241246 us.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <vector>

#include "formats/tests/support/format_fuzz_checks.h"

namespace formats {
namespace {

std::string Word(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X ", value);
  return text;
}

void CheckWritten(FuzzedDataProvider& input) {
  const unsigned frequency = input.ConsumeIntegralInRange<unsigned>(0x40, 0x90);
  const unsigned once = input.ConsumeIntegralInRange<unsigned>(1, 40);
  const unsigned repeat = input.ConsumeIntegralInRange<unsigned>(0, 10);
  std::string text = "0000 " + Word(frequency) + Word(once) + Word(repeat);
  std::vector<double> micros;
  for (unsigned i = 0; i < 2 * (once + repeat); ++i) {
    // Up to 1.2 s: within what a duration holds at the slowest carrier.
    const unsigned periods = input.ConsumeIntegralInRange<unsigned>(1, 0x2000);
    text += Word(periods) + (i % 8 == 7 ? "\n" : "");
    micros.push_back(periods * frequency * 0.241246);
  }
  const ReadResult result = CheckAnyReplay(text, CaptureFormat::kAuto);
  Check(result.error.empty() && result.signals.size() == 1);
  const std::vector<uint16_t>& counts = result.signals[0].counts;
  // The last pair's space is the pause after the code, not sent.
  Check(counts.size() == micros.size());
  for (size_t i = 1; i < counts.size(); ++i) {
    const double expected = std::round((micros[i - 1] + 3.2) / 32);
    Check(std::abs(counts[i] - expected) <= 1);
  }
}

}  // namespace
}  // namespace formats

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    CheckAnyReplay("0000 " + input.ConsumeRemainingBytesAsString(), CaptureFormat::kPronto);
  } else {
    CheckWritten(input);
  }
  return 0;
}
