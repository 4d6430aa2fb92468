#include "irinfo/capture.h"

#include "irinfo/table_listing.h"

Capture ReadCapture(std::string_view text, std::string_view file_name,
                    const CaptureRequest& request) {
  Capture capture;
  capture.tolerance = request.tolerance;
  if (request.format == ReplayFormat::kAuto && IsTableFile(text)) {
    const TableListing listing = ReadTableListing(text, file_name);
    capture.error = listing.error;
    capture.source = listing.corrected ? "irdump" : "irdump-fixtol";
    capture.tolerance = listing.tolerance;
    capture.received = ReceivedCounts(listing);
    capture.stored = listing.stored;
    return capture;
  }
  const ReplayResult replay = ParseReplay(text, file_name, request.format, request.signal);
  capture.error = replay.error;
  capture.source = NameOf(replay.format);
  for (const ReplaySignal& signal : replay.signals) {
    capture.received.insert(capture.received.end(), signal.counts.begin(), signal.counts.end());
  }
  capture.stored = StoredByIrdump(capture.received);
  return capture;
}
