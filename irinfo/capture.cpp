/*
 * Turns a file's text into a Capture. A table file, looked for only when the format is kAuto,
 * gives one unnamed signal; other text goes through the capture reader, which hands over its
 * signals one at a time. AddSignal lays their counts end to end in received and stored and notes
 * where each begins. ReceivedOf and StoredOf cut both vectors with that one begin and size, so the
 * two must grow in step.
 */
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
    // The table file's own tolerance replaces the requested one.
    capture.tolerance = listing.tolerance;
    capture.AddSignal("", exports::ReceivedCounts(listing), listing.stored);
    return capture;
  }
  const formats::ReadResult read = formats::ReadCaptureInTurn(
      text, file_name, request.format, request.signal, [&](formats::Signal&& signal) {
        if (!capture.carrier_hz) capture.carrier_hz = signal.carrier_hz;
        // Made before the counts are moved away on the next line.
        std::vector<uint16_t> stored = exports::StoredByIrdump(signal.counts);
        capture.AddSignal(std::move(signal.name), std::move(signal.counts), std::move(stored));
      });
  capture.error = read.error;
  capture.notes = read.notes;
  capture.source = formats::NameOf(read.format);
  // What the reader handed over before an error is not the capture.
  if (!capture.error.empty()) {
    capture.received.clear();
    capture.stored.clear();
    capture.signals.clear();
  }
  return capture;
}

void Capture::AddSignal(std::string name, std::vector<uint16_t>&& received_counts,
                        std::vector<uint16_t>&& stored_counts) {
  // The first signal's counts are taken over, not copied.
  if (signals.empty()) {
    // The size is read before the move empties received_counts.
    signals.push_back({std::move(name), 0, received_counts.size()});
    received = std::move(received_counts);
    stored = std::move(stored_counts);
    return;
  }
  AddSignal(std::move(name), std::span<const uint16_t>(received_counts),
            std::span<const uint16_t>(stored_counts));
}

void Capture::AddSignal(std::string name, std::span<const uint16_t> received_counts,
                        std::span<const uint16_t> stored_counts) {
  // received.size() is the new signal's begin only until the insert below: after 68 counts, a
  // signal of 4 gets begin 68 and size 4.
  signals.push_back({std::move(name), received.size(), received_counts.size()});
  received.insert(received.end(), received_counts.begin(), received_counts.end());
  stored.insert(stored.end(), stored_counts.begin(), stored_counts.end());
}

std::span<const uint16_t> Capture::ReceivedOf(const CaptureSignal& signal) const {
  // The span points into received, so a later AddSignal can leave it dangling.
  return std::span(received).subspan(signal.begin, signal.size);
}

std::span<const uint16_t> Capture::StoredOf(const CaptureSignal& signal) const {
  return std::span(stored).subspan(signal.begin, signal.size);
}
