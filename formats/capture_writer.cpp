#include "formats/capture_writer.h"

#include <algorithm>
#include <cmath>

#include "formats/format_files.h"
#include "protocol/byte_stream.h"

namespace formats {

int64_t WholeMicros(uint16_t count) { return std::llround(MicrosecondsOfCount(count)); }

std::optional<int64_t> PauseBefore(std::span<const Transmission> transmissions, size_t i) {
  const Transmission& t = transmissions[i];
  std::optional<int64_t> pause;
  if (i > 0 && transmissions[i - 1].gap_after) {
    pause = WholeMicros(*transmissions[i - 1].gap_after);
  } else if (t.restart) {
    pause = std::llround(IdleMicros(*t.restart));
  }
  if (pause) pause = std::clamp<int64_t>(*pause, 1, kLongestPauseMicros);
  return pause;
}

std::string SignalName(std::span<const Transmission> transmissions, size_t i) {
  if (!transmissions[i].name.empty()) return std::string(transmissions[i].name);
  return "capture_" + std::to_string(i + 1);
}

std::string WriteCapture(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                         CaptureFormat format) {
  if (transmissions.empty()) return {};
  switch (format) {
    case CaptureFormat::kSigned:
      return WriteSigned(transmissions);
    case CaptureFormat::kPulse:
      return WritePulses(transmissions);
    case CaptureFormat::kFlipper:
      return WriteFlipper(transmissions, carrier_hz);
    case CaptureFormat::kPronto:
      return WritePronto(transmissions, carrier_hz);
    case CaptureFormat::kCArray:
      return WriteCArrays(transmissions);
    default:
      return {};
  }
}

}  // namespace formats
