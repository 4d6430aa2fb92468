#include "irinfo/capture.h"

#include "export/table_listing.h"
#include "formats/capture_reader.h"

Capture ReadCapture(std::string_view text, std::string_view file_name,
                    const CaptureRequest& request) {
  Capture capture;
  capture.tolerance = request.tolerance;
  if (request.format == formats::CaptureFormat::kAuto && exports::IsTableFile(text)) {
    const exports::TableListing listing = exports::ReadTableListing(text, file_name);
    capture.error = listing.error;
    capture.source = listing.corrected ? "irdump" : "irdump-fixtol";
    capture.tolerance = listing.tolerance;
    capture.signals.push_back({"", exports::ReceivedCounts(listing), listing.stored});
    return capture;
  }
  formats::ReadResult replay =
      formats::ReadCapture(text, file_name, request.format, request.signal);
  capture.error = replay.error;
  capture.notes = replay.notes;
  capture.source = formats::NameOf(replay.format);
  for (formats::Signal& signal : replay.signals) {
    if (!capture.carrier_hz) capture.carrier_hz = signal.carrier_hz;
    std::vector<uint16_t> stored = exports::StoredByIrdump(signal.counts);
    capture.signals.push_back(
        {std::move(signal.name), std::move(signal.counts), std::move(stored)});
  }
  return capture;
}
