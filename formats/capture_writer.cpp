/*
 * Builds the text of an export by passing each transmission to the writer of the chosen format,
 * which appends to the one result. CaptureWriter keeps what reaches across transmissions: their
 * number, the gap that ended the last one and the first error, after which nothing more is added.
 * Call Add in the order of sending and Finish once at the end, because it moves the result out.
 */
#include "formats/capture_writer.h"

#include <algorithm>
#include <cmath>

#include "formats/capped_file.h"
#include "formats/format_files.h"
#include "protocol/byte_stream.h"

namespace formats {
namespace {

constexpr int64_t kLongestPauseMicros = 2'000'000;

std::unique_ptr<FormatWriter> WriterOf(CaptureFormat format, uint32_t carrier_hz) {
  switch (format) {
    case CaptureFormat::kPulse:
      return NewPulseWriter();
    case CaptureFormat::kFlipper:
      return NewFlipperWriter(carrier_hz);
    case CaptureFormat::kPronto:
      return NewProntoWriter(carrier_hz);
    case CaptureFormat::kCArray:
      return NewCArrayWriter();
    default:
      return NewSignedWriter();
  }
}

// No reader takes a file larger than this, so neither is one written.
void RefuseWhenTooLarge(WriteResult& result, size_t size) {
  // An earlier error is kept, and a text of exactly the cap still passes.
  if (result.error.empty() && size > kMaxCaptureBytes) {
    result.error = "the export would be larger than " + std::to_string(kMaxCaptureBytes >> 20) +
                   " MiB, the most that irsim and irinfo read";
  }
}

}  // namespace

std::optional<int64_t> PauseBefore(std::optional<uint16_t> gap_before,
                                   std::optional<uint16_t> restart) {
  std::optional<int64_t> pause;
  // The measured gap wins over the restart value; with neither there is no pause. A gap of 100
  // counts is 3196.8 microseconds and gives 3197.
  if (gap_before) {
    pause = WholeMicros(*gap_before);
  } else if (restart) {
    pause = std::llround(protocol::IdleMicros(*restart));
  }
  if (pause) pause = std::clamp<int64_t>(*pause, 1, kLongestPauseMicros);
  return pause;
}

std::string SignalName(const Transmission& transmission, size_t number) {
  if (!transmission.name.empty()) return std::string(transmission.name);
  return "capture_" + std::to_string(number);
}

int64_t WholeMicros(uint16_t count) {
  // The lower bound matters for a count of 0, which would otherwise come out as -3.
  return std::max<int64_t>(1, std::llround(protocol::MicrosecondsOfCount(count)));
}

CaptureWriter::CaptureWriter(CaptureFormat format, uint32_t carrier_hz)
    : writer_(WriterOf(format, carrier_hz)) {}

// Defined here because the header only declares FormatWriter, and the unique_ptr needs the whole
// type to delete it.
CaptureWriter::~CaptureWriter() = default;

void CaptureWriter::Add(const Transmission& transmission) {
  // An empty transmission gets no number and leaves gap_before_ as it was, so the gap still stands
  // before the next one that has counts.
  if (!result_.error.empty() || transmission.counts.empty()) return;
  ++count_;
  // A space after the last mark is read back as the pause after the signal.
  if (transmission.counts.size() % 2 == 0) {
    result_.error = "transmission " + std::to_string(count_) +
                    " ends with a space, which would read back as the pause after it: an "
                    "exported signal ends with a mark";
    return;
  }
  // Refused before its text is made when even its fewest bytes are too many.
  RefuseWhenTooLarge(
      result_, result_.text.size() + transmission.counts.size() * writer_->FewestBytesPerCount());
  if (!result_.error.empty()) return;
  const std::optional<int64_t> pause = PauseBefore(gap_before_, transmission.restart);
  // The writer gets the whole result, so it can add notes or set an error of its own besides
  // appending text.
  writer_->Add(transmission, pause, count_, result_.text, result_);
  // Overwritten even when there is no gap, so that the next pause then comes from the restart
  // value and not from an older gap.
  gap_before_ = transmission.gap_after;
  RefuseWhenTooLarge(result_, result_.text.size());
}

WriteResult CaptureWriter::Finish() {
  // Skipped without transmissions, so that the text stays empty.
  if (result_.error.empty() && count_ > 0) writer_->Finish(count_, result_.text, result_);
  // Measured again because the writer's Finish can change the text.
  RefuseWhenTooLarge(result_, result_.text.size());
  // Text made before the error is dropped, so that no partial export gets out.
  if (!result_.error.empty()) result_.text.clear();
  return std::move(result_);
}

WriteResult WriteCapture(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                         CaptureFormat format) {
  CaptureWriter writer(format, carrier_hz);
  for (const Transmission& transmission : transmissions) writer.Add(transmission);
  return writer.Finish();
}

}  // namespace formats
