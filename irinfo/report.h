#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "irinfo/capture.h"
#include "protocol/byte_stream.h"
#include "remotes/recognisers.h"

// A space at least this long ends a frame that no coding's row claims
// (a claimed frame ends where its row says): longer than any leader space
// (NEC's 4.5 ms) and shorter than the pause between two frames of any of the
// codings recognised (SIRC's shortest, after a 20-bit frame of all ones, is
// 6.6 ms).
inline constexpr double kGapMicros = 6000.0;

struct TransmissionInfo {
  size_t signal = 0;                  // index of its signal in Report::signals
  size_t first = 0;                   // index of its first duration in the signal
  std::optional<uint16_t> restart;    // the restart value before it, if any
  std::vector<uint16_t> counts;       // as received
  std::vector<double> micros;         // the time of each count
  std::optional<uint16_t> gap_after;  // the count of the space that ended it
  remotes::Recognition recognition;
  // irdump's token index of each duration, as far as its table reaches.
  std::vector<uint8_t> tokens;
  // How much longer than nominal the marks came out on average, and the
  // spaces (negative: shorter); only for a coding of known lengths.
  std::optional<double> mark_skew;
  std::optional<double> space_skew;
};

struct TokenInfo {
  int index = 0;
  uint16_t count = 0;  // as irdump's table holds it
  // The entry past the last token: the first duration of the capture, which
  // the clustering leaves over (usually the restart value).
  bool extra = false;
  std::vector<std::string> roles;
};

// A signal with irdump's token table of it, as irdump makes it when it
// captures the signal alone.
struct SignalInfo {
  std::string name;  // empty when the file names none
  std::vector<TokenInfo> tokens;
  size_t beyond_table = 0;  // durations past irdump's 10001 table entries
};

struct Report {
  std::string file;
  std::string source;
  int32_t tolerance = 0;
  std::optional<uint32_t> carrier_hz;           // where the file gives one
  std::vector<TransmissionInfo> transmissions;  // of all signals, in order
  std::vector<SignalInfo> signals;
};

// The time of a count as the report gives its durations, in whole
// microseconds and in tenths of one: the time rounded, and 0 for a count of
// 0 (under 13 us). Plain integer arithmetic, as a report may give millions.
int64_t WholeMicrosOf(uint16_t count);
int64_t TenthMicrosOf(uint16_t count);

// Takes the analysis of a capture in turn, so that a large capture needs no
// more memory than one transmission's: how many durations of each signal
// are past irdump's table, then signal by signal its token table (the roles
// still to come) with the index over the whole capture of its first
// transmission, each of its transmissions, and the token table with the
// roles and the index past its last transmission; at last the number of
// transmissions.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void Begin(const std::vector<size_t>& /*beyond_table*/) {}
  virtual void BeginSignal(const SignalInfo& /*signal*/, size_t /*first*/) {}
  virtual void AddTransmission(const TransmissionInfo& transmission, size_t index) = 0;
  virtual void EndSignal(const SignalInfo& /*signal*/, size_t /*end*/) {}
  virtual void End(size_t /*transmissions*/) {}
};

// Splits each signal of the capture into transmissions at restart values,
// between the frames that the codings' rows claim and elsewhere at gaps,
// recognises each, and gives each token of irdump's table for the signal the
// roles of the durations it holds; `sink` gets all in turn.
void WalkCapture(const Capture& capture, ReportSink& sink);

// The whole analysis at once, for what needs all of it together.
Report Analyse(const Capture& capture, const std::string& file);
