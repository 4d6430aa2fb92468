#include "irinfo/exports.h"

#include <string>

#include "irinfo/report.h"
#include "irinfo/reports.h"

namespace {

// The carrier assumed where the capture does not give one.
constexpr uint32_t kDefaultCarrierHz = 38'000;

// Hands each transmission to the writer as the walk comes to it.
class ExportSink : public ReportSink {
 public:
  ExportSink(formats::CaptureFormat format, uint32_t carrier_hz) : writer_(format, carrier_hz) {}

  void BeginSignal(const SignalInfo& signal, size_t) override { name_ = signal.name; }

  void AddTransmission(const TransmissionInfo& t, size_t) override {
    // Formats with comments say the coding with its fields.
    const std::string coding = CodingText(t.recognition);
    writer_.Add({t.restart, t.counts, t.gap_after, coding, name_});
  }

  formats::WriteResult Finish() { return writer_.Finish(); }

 private:
  formats::CaptureWriter writer_;
  std::string name_;
};

}  // namespace

formats::WriteResult ExportCapture(const Capture& capture, formats::CaptureFormat format) {
  ExportSink sink(format, capture.carrier_hz.value_or(kDefaultCarrierHz));
  WalkCapture(capture, sink);
  return sink.Finish();
}
