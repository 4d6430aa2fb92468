// The recognisers on any durations: Recognise names a frame only with a
// role for each of its durations, FindFrame's frames end inside the
// durations; and every coding's frame, built from fields of the input and
// received with the input's skew, is named as that coding again.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "remotes/encoders.h"
#include "remotes/recognisers.h"
#include "remotes/tests/support/received.h"

namespace remotes {
namespace {

void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check on line %d failed\n", line);
  std::abort();
}

void CheckAnyDurations(FuzzedDataProvider& input) {
  std::vector<double> micros;
  while (input.remaining_bytes() > 0 && micros.size() < 400)
    micros.push_back(input.ConsumeIntegralInRange<int>(1, 65535) * 32.0 - 3.2);
  const Recognition r = Recognise(micros);
  Check(r.protocol == "unknown" ? !r.reason.empty() : r.roles.size() == micros.size());
  for (size_t first = 0; first < micros.size(); first += 2) {
    if (const std::optional<FoundFrame> found = FindFrame(micros, first)) {
      Check(found->end > first && found->end <= micros.size());
      Check(found->recognition.roles.size() == found->end - first);
    }
  }
}

void CheckEncoded(FuzzedDataProvider& input) {
  const std::vector<Protocol> all = AllProtocols();
  const Protocol protocol = all[input.ConsumeIntegralInRange<size_t>(0, all.size() - 1)];
  Frame frame{protocol, input.ConsumeIntegral<uint32_t>(), input.ConsumeIntegral<uint32_t>(),
              input.ConsumeBool()};
  frame.vendor = input.ConsumeIntegral<uint16_t>();
  frame.subdevice = input.ConsumeIntegral<uint32_t>();
  frame.extra = input.ConsumeIntegral<uint32_t>();
  const double skew = input.ConsumeIntegralInRange<int>(0, 100);
  std::vector<double> micros;
  for (const Nanos length : EncodeFrame(frame)) {
    const double t =
        static_cast<double>(length.count()) / 1000 + (micros.size() % 2 == 0 ? skew : -skew);
    micros.push_back(std::round((t + 3.2) / 32) * 32 - 3.2);
  }
  Check(!micros.empty());
  // Fields beyond a coding's bits are cut to them, so the name is checked;
  // an extended NEC frame whose address bytes happen to check each other
  // is a plain one.
  const std::string named = Recognise(micros).protocol;
  Check(named == InfoOf(protocol).name || (protocol == Protocol::kNecExtended && named == "NEC") ||
        (protocol == Protocol::kNec42Extended && named == "NEC42"));
}

}  // namespace
}  // namespace remotes

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    remotes::CheckEncoded(input);
  } else {
    remotes::CheckAnyDurations(input);
  }
  return 0;
}
