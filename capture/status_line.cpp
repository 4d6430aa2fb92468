/*
 * Builds the program's one-line status texts and finds the coding of a finished capture.
 * TableWritten sets file_line_shown_, so that reopening the port leaves the file's line standing;
 * Failed clears it, so that the next successful open shows again.
 */
#include "capture/status_line.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "export/storage_correction.h"
#include "protocol/line_protocol.h"
#include "remotes/recognisers.h"
#include "remotes/recognition_text.h"

namespace capture {

void StatusLine::PortOpened(const std::string& port) {
  if (file_line_shown_) return;
  Set((port.empty() ? "the port" : port) + " open, waiting for the remote control");
}

void StatusLine::Failed(const std::string& reason) {
  file_line_shown_ = false;
  Set(reason);
}

void StatusLine::TableWritten(const std::string& path, const std::string& coding) {
  Set(path + " written" + (coding.empty() ? "" : ", " + coding));
  file_line_shown_ = true;
}

void StatusLine::Set(const std::string& text) { show_(program_ + ": " + text); }

std::string CaptureCoding(const analysis::ProgramTables& tables, CountCorrection counts) {
  // A negative PulseCount counts as 0 and one beyond the table as the table's size, which keeps
  // the loop below inside PulseTable.
  const size_t stored = std::min<size_t>(static_cast<size_t>(std::max(tables.PulseCount, 0)),
                                         tables.PulseTable.size());
  // The frame starts after the restart value that the table starts with.
  const size_t first = stored > 0 && protocol::IsRestartValue(tables.PulseTable[0]) ? 1 : 0;
  std::vector<double> micros;
  for (size_t i = first; i < stored; ++i) {
    // The correction goes by the index in the table, so i is passed as it is and not counted from
    // the start of the frame.
    const uint16_t count = counts == CountCorrection::ByPosition
                               ? exports::ReceivedCount(tables.PulseTable[i], i)
                               : tables.PulseTable[i];
    micros.push_back(protocol::MicrosecondsOfCount(count));
  }
  const std::optional<remotes::FoundFrame> frame = remotes::FindFrame(micros, 0);
  return frame ? remotes::RecognitionText(frame->recognition) : std::string();
}

}  // namespace capture
