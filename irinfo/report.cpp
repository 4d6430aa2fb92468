#include "irinfo/report.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "analysis/analysis.h"
#include "protocol/line_protocol.h"

namespace {

constexpr const char* kRestartRole = "restart value";
constexpr const char* kGapRole = "gap";

// The time of a count for the report: a count of 0 (under 13 us) is 0 us.
double TimeOf(uint16_t count) { return std::max(0.0, protocol::MicrosecondsOfCount(count)); }

// The end of the transmission that starts at run[first] when no coding
// claims it: the first space of kGapMicros or more.
size_t GapSplitEnd(std::span<const uint16_t> run, size_t first) {
  size_t end = first;
  while (end < run.size() && !((end - first) % 2 == 1 && TimeOf(run[end]) >= kGapMicros)) ++end;
  return end;
}

std::vector<double> RunMicros(std::span<const uint16_t> received, size_t begin, size_t end) {
  std::vector<double> micros(end - begin);
  for (size_t i = begin; i < end; ++i) micros[i - begin] = TimeOf(received[i]);
  return micros;
}

// The times of a run's durations for the frame search, made a stretch at a
// time, so that a long run needs no times of its own.
class RunTimes {
 public:
  explicit RunTimes(std::span<const uint16_t> run) : run_(run) {}

  // The times from run[at] on, as far as the search reads or to the end.
  std::span<const double> From(size_t at) {
    const size_t needed = std::min(run_.size(), at + remotes::LongestFrame() + 1);
    if (at < begin_ || needed > begin_ + times_.size()) {
      begin_ = at;
      times_ = RunMicros(run_, at, std::min(run_.size(), std::max(needed, at + kStretch)));
    }
    return std::span<const double>(times_).subspan(at - begin_);
  }

 private:
  static constexpr size_t kStretch = 4096;
  std::span<const uint16_t> run_;
  size_t begin_ = 0;
  std::vector<double> times_;
};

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

SignalTokens Tokens(std::span<const uint16_t> stored, int32_t tolerance) {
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
  const std::vector<double>& nominal = t.recognition.nominal_micros;
  for (size_t k = 0; k < nominal.size() && k < t.micros.size(); ++k) {
    sums[k % 2] += t.micros[k] - nominal[k];
    ++counts[k % 2];
  }
  if (counts[0] > 0) t.mark_skew = sums[0] / counts[0];
  if (counts[1] > 0) t.space_skew = sums[1] / counts[1];
}

// Cuts each run of durations between two restart values into transmissions
// and hands each over recognised: a frame that a coding's row claims stays
// whole, however long the spaces inside it; the rest is cut at its long
// spaces. The table's tokens get their roles on the way.
class SignalWalk {
 public:
  SignalWalk(std::span<const uint16_t> received, size_t signal_index, SignalInfo& info,
             const std::vector<uint8_t>& indices, ReportSink& sink)
      : received_(received),
        signal_index_(signal_index),
        info_(info),
        indices_(indices),
        sink_(sink) {}

  // The number of transmissions handed over, `next` the index of the first.
  size_t Walk(size_t next) {
    const size_t first = next;
    size_t i = 0;
    while (i < received_.size()) {
      std::optional<uint16_t> restart;
      if (protocol::IsRestartValue(received_[i])) restart = received_[i++];
      size_t end = i;
      while (end < received_.size() && !protocol::IsRestartValue(received_[end])) ++end;
      next = WalkRun(i, end, restart, next);
      i = end;
    }
    return next - first;
  }

 private:
  size_t WalkRun(size_t begin, size_t end, std::optional<uint16_t> restart, size_t next) {
    const std::span<const uint16_t> run = received_.subspan(begin, end - begin);
    RunTimes times(run);
    size_t at = 0;
    while (at < run.size()) {
      TransmissionInfo t;
      t.signal = signal_index_;
      t.first = begin + at;
      t.restart = std::exchange(restart, std::nullopt);
      const std::span<const double> from = times.From(at);
      std::optional<remotes::FoundFrame> found = remotes::FindFrame(from, 0);
      const size_t frame_end = found ? at + found->end : GapSplitEnd(run, at);
      t.counts.assign(run.begin() + at, run.begin() + frame_end);
      if (found) {
        t.recognition = std::move(found->recognition);
        t.micros.assign(from.begin(), from.begin() + found->end);
      } else {
        t.micros = RunMicros(run, at, frame_end);
      }
      at = frame_end;
      if (at < run.size()) t.gap_after = run[at++];
      Finish(t);
      sink_.AddTransmission(t, next++);
    }
    return next;
  }

  void Finish(TransmissionInfo& t) {
    if (t.recognition.protocol.empty()) t.recognition = remotes::Recognise(t.micros);
    MeasureSkew(t);
    if (t.restart) GiveRole(info_, indices_, t.first - 1, kRestartRole);
    for (size_t k = 0; k < t.recognition.roles.size(); ++k) {
      GiveRole(info_, indices_, t.first + k, t.recognition.roles[k]);
    }
    const size_t end = t.first + t.counts.size();
    if (t.gap_after) GiveRole(info_, indices_, end, kGapRole);
    t.tokens.assign(indices_.begin() + std::min(t.first, indices_.size()),
                    indices_.begin() + std::min(end, indices_.size()));
  }

  std::span<const uint16_t> received_;
  size_t signal_index_;
  SignalInfo& info_;
  const std::vector<uint8_t>& indices_;
  ReportSink& sink_;
};

// Keeps every part of the walk together.
class Collector : public ReportSink {
 public:
  explicit Collector(Report& report) : report_(report) {}
  void AddTransmission(const TransmissionInfo& transmission, size_t) override {
    report_.transmissions.push_back(transmission);
  }
  void EndSignal(const SignalInfo& signal, size_t) override { report_.signals.push_back(signal); }

 private:
  Report& report_;
};

}  // namespace

void WalkCapture(const Capture& capture, ReportSink& sink) {
  std::vector<size_t> beyond_table;
  for (const CaptureSignal& signal : capture.signals) {
    beyond_table.push_back(signal.size - std::min<size_t>(signal.size, analysis::kPulseTableSize));
  }
  sink.Begin(beyond_table);
  size_t next = 0;
  for (size_t s = 0; s < capture.signals.size(); ++s) {
    const CaptureSignal& signal = capture.signals[s];
    SignalTokens tokens = Tokens(capture.StoredOf(signal), capture.tolerance);
    SignalInfo info{signal.name, std::move(tokens.tokens), beyond_table[s]};
    sink.BeginSignal(info, next);
    next += SignalWalk(capture.ReceivedOf(signal), s, info, tokens.indices, sink).Walk(next);
    sink.EndSignal(info, next);
  }
  sink.End(next);
}

int64_t WholeMicrosOf(uint16_t count) {
  const int64_t nanos = count * protocol::kNanosecondsPerCount + protocol::kTimeOffsetNanoseconds;
  return std::max<int64_t>(0, (nanos + 500) / 1000);
}

int64_t TenthMicrosOf(uint16_t count) {
  const int64_t nanos = count * protocol::kNanosecondsPerCount + protocol::kTimeOffsetNanoseconds;
  return std::max<int64_t>(0, (nanos + 50) / 100);
}

Report Analyse(const Capture& capture, const std::string& file) {
  Report report{file, capture.source, capture.tolerance, capture.carrier_hz, {}, {}};
  Collector collector(report);
  WalkCapture(capture, collector);
  return report;
}
