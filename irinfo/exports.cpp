#include "irinfo/exports.h"

#include <cmath>
#include <vector>

#include "irinfo/reports.h"

namespace {

// The carrier assumed where the capture does not give one.
constexpr uint32_t kDefaultCarrierHz = 38'000;

}  // namespace

formats::WriteResult ExportCapture(const Report& report, formats::CaptureFormat format) {
  // Formats with comments say the coding with its fields.
  std::vector<std::string> codings;
  codings.reserve(report.transmissions.size());
  for (const TransmissionInfo& t : report.transmissions)
    codings.push_back(CodingText(t.recognition));
  std::vector<formats::Transmission> transmissions;
  transmissions.reserve(report.transmissions.size());
  for (size_t i = 0; i < codings.size(); ++i) {
    const TransmissionInfo& t = report.transmissions[i];
    transmissions.push_back(
        {t.restart, t.counts, t.gap_after, codings[i], report.signals[t.signal].name});
  }
  return formats::WriteCapture(transmissions, kDefaultCarrierHz, format);
}
