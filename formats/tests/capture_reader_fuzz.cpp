// The replay reader on any text in every format, and on captures written
// from known durations: whatever it reads, it gives either durations that
// start with a restart value or an error naming the file, never both; a list
// of counts comes back as written; and the same marks and spaces written as
// mode2 lines and as signed microseconds give the same counts,
// round((t + 3.2) / 32) each.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/capture_reader.h"
#include "protocol/line_protocol.h"

namespace formats {
namespace {

// The one stream of a format without names; empty after an error.
std::vector<uint16_t> Stream(const ReadResult& result) {
  return result.signals.empty() ? std::vector<uint16_t>{} : result.signals.front().counts;
}

// Names the line of the check that failed, then fails the input.
void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check on line %d failed\n", line);
  std::abort();
}

void CheckAnyText(const std::string& text) {
  for (const CaptureFormat format : {CaptureFormat::kAuto, CaptureFormat::kCounts,
                                     CaptureFormat::kPulse, CaptureFormat::kSigned}) {
    const ReadResult result = ReadCapture(text, "cap.txt", format);
    Check(result.error.empty() != result.signals.empty());
    Check(result.error.empty() || result.error.rfind("cap.txt:", 0) == 0);
    for (const Signal& signal : result.signals) {
      Check(!signal.counts.empty() && protocol::IsRestartValue(signal.counts.front()));
    }
  }
}

const char* const kSeparators[] = {" ", ",", "\t", "\n", " , ", "\r\n", " # note\n"};

void CheckCounts(FuzzedDataProvider& input) {
  std::vector<uint16_t> counts;
  std::string text;
  while (input.remaining_bytes() > 0 && counts.size() < 200) {
    counts.push_back(input.ConsumeIntegral<uint16_t>());
    text += std::to_string(counts.back());
    text += input.PickValueInArray(kSeparators);
  }
  if (counts.empty()) return;
  if (!protocol::IsRestartValue(counts.front())) counts.insert(counts.begin(), uint16_t{0xFFF0});
  const ReadResult result = ReadCapture(text, "cap.txt", CaptureFormat::kCounts);
  Check(result.error.empty());
  Check(Stream(result) == counts);
}

// Up to 2 s: within what one duration holds.
constexpr uint32_t kLongestMicros = 2'000'000;

void CheckMicros(FuzzedDataProvider& input) {
  std::string pulse_lines;
  std::string signed_words;
  std::vector<uint16_t> counts;
  for (bool mark = true; input.remaining_bytes() > 0 && counts.size() < 200; mark = !mark) {
    const uint32_t micros = input.ConsumeIntegralInRange<uint32_t>(1, kLongestMicros);
    pulse_lines += (mark ? "pulse " : "space ") + std::to_string(micros) + "\n";
    signed_words += (mark ? "+" : "-") + std::to_string(micros) + " ";
    // (t + 3.2) / 32 is never halfway between two whole numbers for whole microseconds.
    counts.push_back(static_cast<uint16_t>((10 * static_cast<uint64_t>(micros) + 32 + 160) / 320));
  }
  // A capture ends with a mark; a space after it would be idle time.
  if (counts.size() % 2 == 0) {
    if (counts.empty()) return;
    counts.pop_back();
    pulse_lines.erase(pulse_lines.rfind("space"));
    signed_words.erase(signed_words.rfind('-'));
  }
  const ReadResult from_pulses = ReadCapture(pulse_lines, "cap.txt", CaptureFormat::kAuto);
  const ReadResult from_signed = ReadCapture(signed_words, "cap.txt", CaptureFormat::kAuto);
  Check(from_pulses.error.empty() && from_signed.error.empty());
  const std::vector<uint16_t> sent = Stream(from_pulses);
  Check(sent == Stream(from_signed));
  Check(!sent.empty() && protocol::IsRestartValue(sent.front()));
  Check(std::vector<uint16_t>(sent.begin() + 1, sent.end()) == counts);
}

}  // namespace
}  // namespace formats

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formats;
  FuzzedDataProvider input(data, size);
  switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      CheckAnyText(input.ConsumeRemainingBytesAsString());
      break;
    case 1:
      CheckCounts(input);
      break;
    default:
      CheckMicros(input);
      break;
  }
  return 0;
}
