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

// The end of the transmission that starts at micros[first] when no coding
// claims it: the first space of kGapMicros or more.
size_t GapSplitEnd(const std::vector<double>& micros, size_t first) {
  size_t end = first;
  while (end < micros.size() && !((end - first) % 2 == 1 && micros[end] >= kGapMicros)) ++end;
  return end;
}

// Cuts the durations received[begin, end) between two restart values into
// transmissions: a frame that a coding's row claims stays whole, however
// long the spaces inside it; the rest is cut at its long spaces.
void SplitRun(const std::vector<uint16_t>& received, size_t begin, size_t end,
              std::optional<uint16_t> restart, std::vector<std::string>& roles,
              std::vector<TransmissionInfo>& transmissions) {
  std::vector<double> micros;
  for (size_t i = begin; i < end; ++i) micros.push_back(MicrosecondsOfCount(received[i]));
  size_t at = 0;
  while (at < micros.size()) {
    TransmissionInfo t;
    t.restart = std::exchange(restart, std::nullopt);
    t.first = begin + at;
    std::optional<remotes::FoundFrame> found = remotes::FindFrame(micros, at);
    const size_t frame_end = found ? found->end : GapSplitEnd(micros, at);
    if (found) t.recognition = std::move(found->recognition);
    t.counts.assign(received.begin() + begin + at, received.begin() + begin + frame_end);
    t.micros.assign(micros.begin() + at, micros.begin() + frame_end);
    at = frame_end;
    if (at < micros.size()) {
      t.gap_after = received[begin + at];
      roles[begin + at] = kGapRole;
      ++at;
    }
    transmissions.push_back(std::move(t));
  }
}

// Splits the received counts at restart values and between frames, and
// notes each entry's role beside it.
std::vector<TransmissionInfo> Split(const std::vector<uint16_t>& received,
                                    std::vector<std::string>& roles) {
  std::vector<TransmissionInfo> transmissions;
  size_t i = 0;
  while (i < received.size()) {
    std::optional<uint16_t> restart;
    if (IsRestartValue(received[i])) {
      restart = received[i];
      roles[i] = kRestartRole;
      ++i;
    }
    size_t end = i;
    while (end < received.size() && !IsRestartValue(received[end])) ++end;
    SplitRun(received, i, end, restart, roles, transmissions);
    i = end;
  }
  return transmissions;
}

void AddRole(TokenInfo& token, const std::string& role) {
  std::vector<std::string>& held = token.roles;
  if (std::find(held.begin(), held.end(), role) == held.end()) held.push_back(role);
}

// irdump's token table of one signal; `indices` gets the token index of each
// duration that the table reaches.
std::vector<TokenInfo> Tokens(const std::vector<uint16_t>& stored, int32_t tolerance,
                              const std::vector<std::string>& roles, size_t& beyond_table,
                              std::vector<uint8_t>& indices) {
  const auto tables = std::make_unique<ProgramTables>();
  const size_t n = std::min<size_t>(stored.size(), kPulseTableSize);
  beyond_table = stored.size() - n;
  std::copy_n(stored.begin(), n, tables->PulseTable.begin());
  tables->PulseCount = static_cast<int32_t>(n);
  tables->Tolerance = tolerance;
  ClusterPulses(*tables);
  ClassifyPulses(*tables);
  std::vector<TokenInfo> tokens;
  for (int i = 0; i <= tables->TokenCount; ++i) {
    tokens.push_back({i, tables->TokenTable[i], i == tables->TokenCount, {}});
  }
  // The entry past the last token holds the first duration, whatever the
  // durations classified into it are.
  if (n > 0 && !roles[0].empty()) AddRole(tokens.back(), roles[0]);
  for (size_t j = 0; j < n; ++j) {
    const size_t token = tables->TokenIndexTable[j];
    if (token < tokens.size() && !roles[j].empty()) AddRole(tokens[token], roles[j]);
  }
  indices.assign(tables->TokenIndexTable.begin(), tables->TokenIndexTable.begin() + n);
  return tokens;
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

}  // namespace

Report Analyse(const Capture& capture, const std::string& file) {
  Report report{file, capture.source, capture.tolerance, {}, {}};
  for (const CaptureSignal& signal : capture.signals) {
    const size_t first_transmission = report.transmissions.size();
    std::vector<std::string> roles(signal.received.size());
    for (TransmissionInfo& t : Split(signal.received, roles)) {
      t.signal = report.signals.size();
      if (t.recognition.protocol.empty()) t.recognition = remotes::Recognise(t.micros);
      MeasureSkew(t);
      for (size_t k = 0; k < t.recognition.roles.size(); ++k)
        roles[t.first + k] = t.recognition.roles[k];
      report.transmissions.push_back(std::move(t));
    }
    SignalInfo& info = report.signals.emplace_back(SignalInfo{signal.name, {}, 0});
    std::vector<uint8_t> indices;
    info.tokens = Tokens(signal.stored, capture.tolerance, roles, info.beyond_table, indices);
    for (size_t i = first_transmission; i < report.transmissions.size(); ++i) {
      TransmissionInfo& t = report.transmissions[i];
      const size_t begin = std::min(t.first, indices.size());
      const size_t end = std::min(t.first + t.counts.size(), indices.size());
      t.tokens.assign(indices.begin() + begin, indices.begin() + end);
    }
  }
  return report;
}
