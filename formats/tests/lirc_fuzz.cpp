// The LIRC reader on any text, and on configuration files written from known
// raw codes: each code comes back as its counts under its name.

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "formats/tests/support/format_fuzz_checks.h"

namespace formats {
namespace {

// Keeps the largest count at 62500, within uint16_t and clear of the leading 0xFFF0.
constexpr uint32_t kLongestMicros = 2'000'000;

void CheckWritten(FuzzedDataProvider& input) {
  // The gap and the KEY_X entry under codes must add nothing to the result: expected holds only
  // what is listed under raw_codes.
  std::string text =
      "begin remote\n  name tv  # the living room\n  flags RAW_CODES\n"
      "  gap 40000\n  begin codes\n    KEY_X 0x10\n  end codes\n  begin raw_codes\n";
  std::vector<std::vector<uint16_t>> expected;
  for (int n = 0; n < 4 && input.remaining_bytes() > 0; ++n) {
    text += "    name KEY_" + std::to_string(n) + "\n";
    std::vector<uint16_t> counts{0xFFF0};
    // Odd, so the last duration is a mark and no trailing space has to be expected.
    const int length = 1 + 2 * input.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < length; ++i) {
      const uint32_t micros = input.ConsumeIntegralInRange<uint32_t>(1, kLongestMicros);
      // The line breaks before values 0, 6, 12 and so on, so the durations start below their name
      // and run over up to 14 lines.
      text += (i % 6 == 0 ? "\n     " : " ") + std::to_string(micros);
      counts.push_back(CountOfMicros(micros));
    }
    text += "\n";
    expected.push_back(counts);
  }
  if (expected.empty()) return;
  text += "  end raw_codes\nend remote\n";
  CheckSignals(CheckAnyReplay(text, CaptureFormat::kAuto), expected, "KEY_");
}

}  // namespace
}  // namespace formats

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    const std::string signal = input.ConsumeBool() ? "KEY_POWER" : "";
    // The opening line puts the random bytes inside a remote block.
    CheckAnyReplay("begin remote\n" + input.ConsumeRemainingBytesAsString(), CaptureFormat::kLirc,
                   signal);
  } else {
    CheckWritten(input);
  }
  return 0;
}
