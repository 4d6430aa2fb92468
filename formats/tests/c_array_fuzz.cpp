// The C array reader on any text, and on sources written from known
// arrays, with comments and line breaks in between: each array comes back as
// its counts under its name.

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "formats/tests/support/format_fuzz_checks.h"

namespace formats {
namespace {

constexpr uint32_t kLongestMicros = 2'000'000;
const char* const kBetween[] = {", ", ",", " ,\n  ", ", // note\n", ", /* a\n b */ ", ",\t"};

void CheckWritten(FuzzedDataProvider& input) {
  std::string text = "#include <IRremote.h>\n";
  std::vector<std::vector<uint16_t>> expected;
  for (int n = 0; n < 3 && input.remaining_bytes() > 0; ++n) {
    const int length = 1 + 2 * input.ConsumeIntegralInRange<int>(0, 40);
    const bool sized = input.ConsumeBool();
    text +=
        "uint32_t raw" + std::to_string(n) + "[" + (sized ? std::to_string(length) : "") + "] = {";
    std::vector<uint16_t> counts{0xFFF0};
    for (int i = 0; i < length; ++i) {
      const uint32_t micros = input.ConsumeIntegralInRange<uint32_t>(1, kLongestMicros);
      text += (i ? input.PickValueInArray(kBetween) : "") + std::to_string(micros);
      counts.push_back(CountOfMicros(micros));
    }
    text += "};  // Protocol=UNKNOWN\nint x = 3;\n";
    expected.push_back(counts);
  }
  if (expected.empty()) return;
  CheckSignals(CheckAnyReplay(text, CaptureFormat::kAuto), expected, "raw");
}

}  // namespace
}  // namespace formats

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    const std::string signal = input.ConsumeBool() ? "rawData" : "";
    CheckAnyReplay(input.ConsumeRemainingBytesAsString(), CaptureFormat::kCArray, signal);
  } else {
    CheckWritten(input);
  }
  return 0;
}
