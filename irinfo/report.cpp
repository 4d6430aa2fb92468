#include "irinfo/report.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "analysis/analysis.h"
#include "protocol/line_protocol.h"
#include "remotes/nominal.h"

namespace {

constexpr const char* kRestartRole = "restart value";
constexpr const char* kGapRole = "gap";

// The time of a count for the report: a count of 0 (under 13 us) is 0 us.
double TimeOf(uint16_t count) { return std::max(0.0, MicrosecondsOfCount(count)); }

// The end of the transmission that starts at micros[first] when no coding
// claims it: the first space of kGapMicros or more.
size_t GapSplitEnd(std::span<const double> micros, size_t first) {
  size_t end = first;
  while (end < micros.size() && !((end - first) % 2 == 1 && micros[end] >= kGapMicros)) ++end;
  return end;
}

// Where a transmission lies in its signal's received counts: what is needed
// to take it up again, without keeping what it is. Small, as a capture may
// hold a transmission for every 8 bytes of its file.
struct Place {
  uint32_t first = 0;
  uint32_t size = 0;
  uint16_t restart = 0;    // when has_restart
  uint16_t gap_after = 0;  // when has_gap
  bool has_restart = false;
  bool has_gap = false;
  bool claimed = false;  // a coding's row claims it whole

  std::optional<uint16_t> Restart() const {
    return has_restart ? std::optional<uint16_t>(restart) : std::nullopt;
  }
  std::optional<uint16_t> Gap() const {
    return has_gap ? std::optional<uint16_t>(gap_after) : std::nullopt;
  }
};

std::vector<double> RunMicros(const std::vector<uint16_t>& received, size_t begin, size_t end) {
  std::vector<double> micros;
  micros.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) micros.push_back(TimeOf(received[i]));
  return micros;
}

// Cuts the durations received[begin, end) between two restart values into
// transmissions: a frame that a coding's row claims stays whole, however
// long the spaces inside it; the rest is cut at its long spaces.
void SplitRun(const std::vector<uint16_t>& received, size_t begin, size_t end,
              std::optional<uint16_t> restart, std::vector<Place>& places) {
  const std::vector<double> micros = RunMicros(received, begin, end);
  size_t at = 0;
  while (at < micros.size()) {
    Place place;
    place.has_restart = restart.has_value();
    place.restart = std::exchange(restart, std::nullopt).value_or(0);
    place.first = static_cast<uint32_t>(begin + at);
    const std::optional<remotes::FoundFrame> found = remotes::FindFrame(micros, at);
    place.claimed = found.has_value();
    const size_t frame_end = found ? found->end : GapSplitEnd(micros, at);
    place.size = static_cast<uint32_t>(frame_end - at);
    at = frame_end;
    if (at < micros.size()) {
      place.has_gap = true;
      place.gap_after = received[begin + at++];
    }
    places.push_back(place);
  }
}

// The transmissions of a signal: split at restart values and between frames.
std::vector<Place> Split(const std::vector<uint16_t>& received) {
  std::vector<Place> places;
  size_t i = 0;
  while (i < received.size()) {
    std::optional<uint16_t> restart;
    if (IsRestartValue(received[i])) restart = received[i++];
    size_t end = i;
    while (end < received.size() && !IsRestartValue(received[end])) ++end;
    SplitRun(received, i, end, restart, places);
    i = end;
  }
  return places;
}

void AddRole(TokenInfo& token, const std::string& role) {
  std::vector<std::string>& held = token.roles;
  if (std::find(held.begin(), held.end(), role) == held.end()) held.push_back(role);
}

// irdump's token table of one signal, and the token index of each duration
// that the table reaches.
struct SignalTokens {
  std::vector<TokenInfo> tokens;
  std::vector<uint8_t> indices;
};

SignalTokens Tokens(const std::vector<uint16_t>& stored, int32_t tolerance) {
  const auto tables = std::make_unique<analysis::ProgramTables>();
  const size_t n = std::min<size_t>(stored.size(), analysis::kPulseTableSize);
  std::copy_n(stored.begin(), n, tables->PulseTable.begin());
  tables->PulseCount = static_cast<int32_t>(n);
  tables->Tolerance = tolerance;
  analysis::ClusterPulses(*tables);
  analysis::ClassifyPulses(*tables);
  SignalTokens result;
  for (int i = 0; i <= tables->TokenCount; ++i) {
    result.tokens.push_back({i, tables->TokenTable[i], i == tables->TokenCount, {}});
  }
  result.indices.assign(tables->TokenIndexTable.begin(), tables->TokenIndexTable.begin() + n);
  return result;
}

// Gives the token of entry j of the table the role of that entry; the entry
// past the last token holds the first duration, whatever the durations
// classified into it are.
void GiveRole(SignalInfo& signal, const std::vector<uint8_t>& indices, size_t j,
              const std::string& role) {
  if (j >= indices.size() || role.empty()) return;
  if (j == 0) AddRole(signal.tokens.back(), role);
  if (indices[j] < signal.tokens.size()) AddRole(signal.tokens[indices[j]], role);
}

// The mean of measured minus nominal length over the marks and the spaces.
void MeasureSkew(TransmissionInfo& t) {
  double sums[2] = {0, 0};
  int counts[2] = {0, 0};
  for (size_t k = 0; k < t.recognition.roles.size(); ++k) {
    const std::optional<double> nominal =
        remotes::NominalMicros(t.recognition.protocol, t.recognition.roles[k]);
    if (!nominal) return;
    sums[k % 2] += t.micros[k] - *nominal;
    ++counts[k % 2];
  }
  if (counts[0] > 0) t.mark_skew = sums[0] / counts[0];
  if (counts[1] > 0) t.space_skew = sums[1] / counts[1];
}

// Takes up each transmission of one signal again, recognised, run by run,
// and gives the table's tokens their roles.
class SignalWalk {
 public:
  SignalWalk(const CaptureSignal& signal, size_t signal_index, SignalInfo& info,
             const std::vector<uint8_t>& indices)
      : received_(signal.received), signal_index_(signal_index), info_(info), indices_(indices) {}

  void Walk(const std::vector<Place>& places, size_t first_index, ReportSink& sink) {
    for (size_t p = 0; p < places.size(); ++p) {
      if (p == 0 || places[p].has_restart) StartRun(places, p);
      sink.AddTransmission(Transmission(places[p]), first_index + p);
    }
  }

 private:
  // The run of durations from places[p] to the next restart value.
  void StartRun(const std::vector<Place>& places, size_t p) {
    run_begin_ = places[p].first;
    size_t end = p + 1;
    while (end < places.size() && !places[end].has_restart) ++end;
    const size_t run_end = end < places.size() ? places[end].first - 1 : received_.size();
    micros_ = RunMicros(received_, run_begin_, run_end);
    run_places_ = end - p;
  }

  TransmissionInfo Transmission(const Place& place) {
    TransmissionInfo t;
    t.signal = signal_index_;
    t.first = place.first;
    t.restart = place.Restart();
    t.gap_after = place.Gap();
    t.counts.assign(received_.begin() + place.first, received_.begin() + place.first + place.size);
    const size_t at = place.first - run_begin_;
    if (place.claimed) t.recognition = std::move(remotes::FindFrame(micros_, at)->recognition);
    if (run_places_ == 1) {
      // The run's only transmission takes its times over: a long run needs
      // them once only.
      micros_.resize(place.size);
      t.micros = std::move(micros_);
    } else {
      t.micros.assign(micros_.begin() + at, micros_.begin() + at + place.size);
    }
    if (t.recognition.protocol.empty()) t.recognition = remotes::Recognise(t.micros);
    MeasureSkew(t);
    GiveRoles(place, t);
    const size_t begin = std::min<size_t>(place.first, indices_.size());
    const size_t end = std::min<size_t>(place.first + place.size, indices_.size());
    t.tokens.assign(indices_.begin() + begin, indices_.begin() + end);
    return t;
  }

  void GiveRoles(const Place& place, const TransmissionInfo& t) {
    if (place.has_restart) GiveRole(info_, indices_, place.first - 1, kRestartRole);
    for (size_t k = 0; k < t.recognition.roles.size(); ++k) {
      GiveRole(info_, indices_, place.first + k, t.recognition.roles[k]);
    }
    if (place.has_gap) GiveRole(info_, indices_, place.first + place.size, kGapRole);
  }

  const std::vector<uint16_t>& received_;
  size_t signal_index_;
  SignalInfo& info_;
  const std::vector<uint8_t>& indices_;
  size_t run_begin_ = 0;
  size_t run_places_ = 0;
  std::vector<double> micros_;
};

// Keeps every part of the walk together.
class Collector : public ReportSink {
 public:
  explicit Collector(Report& report) : report_(report) {}
  void AddTransmission(const TransmissionInfo& transmission, size_t) override {
    report_.transmissions.push_back(transmission);
  }
  void EndSignal(const SignalInfo& signal) override { report_.signals.push_back(signal); }

 private:
  Report& report_;
};

}  // namespace

void WalkCapture(const Capture& capture, ReportSink& sink) {
  std::vector<std::vector<Place>> places;
  CaptureOutline outline;
  for (const CaptureSignal& signal : capture.signals) {
    places.push_back(Split(signal.received));
    outline.transmissions += places.back().size();
    outline.beyond_table.push_back(
        signal.stored.size() - std::min<size_t>(signal.stored.size(), analysis::kPulseTableSize));
  }
  sink.Begin(outline);
  size_t first = 0;
  for (size_t s = 0; s < capture.signals.size(); ++s) {
    SignalTokens tokens = Tokens(capture.signals[s].stored, capture.tolerance);
    SignalInfo info{capture.signals[s].name, std::move(tokens.tokens), outline.beyond_table[s]};
    const size_t end = first + places[s].size();
    sink.BeginSignal(info, first, end);
    SignalWalk(capture.signals[s], s, info, tokens.indices).Walk(places[s], first, sink);
    // This signal's split is done with before the next one's walk.
    std::vector<Place>().swap(places[s]);
    sink.EndSignal(info);
    first = end;
  }
  sink.End();
}

Report Analyse(const Capture& capture, const std::string& file) {
  Report report{file, capture.source, capture.tolerance, capture.carrier_hz, {}, {}};
  Collector collector(report);
  WalkCapture(capture, collector);
  return report;
}
