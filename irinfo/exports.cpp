#include "irinfo/exports.h"

#include <cmath>
#include <vector>

#include "formats/capture_writer.h"

namespace {

// The carrier assumed where the capture does not give one.
constexpr uint32_t kDefaultCarrierHz = 38'000;

}  // namespace

std::string ExportCapture(const Report& report, formats::CaptureFormat format) {
  std::vector<formats::Transmission> transmissions;
  transmissions.reserve(report.transmissions.size());
  for (const TransmissionInfo& t : report.transmissions) {
    transmissions.push_back({t.restart, t.counts, t.gap_after, t.recognition.protocol, {}});
  }
  return formats::WriteCapture(transmissions, kDefaultCarrierHz, format);
}
