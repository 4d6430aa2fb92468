// The Flipper Zero reader on any text, and on files written from known raw
// signals: each raw signal comes back as its counts, named, in order.

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "formats/tests/support/format_fuzz_checks.h"

namespace formats {
namespace {

// The largest count is (10 * 2000000 + 192) / 320 = 62500, which fits in 16 bits and stays below
// the 0xFFF0 that starts each signal.
constexpr uint32_t kLongestMicros = 2'000'000;

void CheckWritten(FuzzedDataProvider& input) {
  std::string text = "Filetype: IR signals file\nVersion: 1\n";
  std::vector<std::vector<uint16_t>> expected;
  for (int n = 0; n < 4 && input.remaining_bytes() > 0; ++n) {
    text += "# \nname: s" + std::to_string(n) +
            "\ntype: raw\nfrequency: 38000\n"
            "duty_cycle: 0.330000\n";
    std::vector<uint16_t> counts{0xFFF0};
    // An odd number from 1 to 81, so that a signal both begins and ends with a mark.
    const int length = 1 + 2 * input.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < length; ++i) {
      // A new data line starts every 20 values, up to five for one signal, and the reader must
      // join them.
      if (i % 20 == 0) text += i ? "\ndata:" : "data:";
      const uint32_t micros = input.ConsumeIntegralInRange<uint32_t>(1, kLongestMicros);
      text += " " + std::to_string(micros);
      counts.push_back(CountOfMicros(micros));
    }
    text += "\n";
    expected.push_back(counts);
  }
  // A file without signals cannot pass CheckSignals, which wants an empty error.
  if (expected.empty()) return;
  CheckSignals(CheckAnyReplay(text, CaptureFormat::kAuto), expected, "s");
}

}  // namespace
}  // namespace formats

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    const std::string signal = input.ConsumeBool() ? "Power" : "";
    // The header line is supplied so that the random bytes get as far as the parsing of keys.
    CheckAnyReplay("Filetype: IR signals file\n" + input.ConsumeRemainingBytesAsString(),
                   CaptureFormat::kFlipper, signal);
  } else {
    CheckWritten(input);
  }
  return 0;
}
