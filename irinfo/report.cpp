#include "irinfo/report.h"

#include <algorithm>
#include <memory>

#include "analysis/analysis.h"
#include "protocol/line_protocol.h"
#include "remotes/nominal.h"

namespace {

constexpr const char* kRestartRole = "restart value";
constexpr const char* kGapRole = "gap";

// Splits the received counts and notes each entry's role beside it.
std::vector<TransmissionInfo> Split(const std::vector<uint16_t>& received,
                                    std::vector<std::string>& roles) {
  std::vector<TransmissionInfo> transmissions;
  std::optional<TransmissionInfo> current;
  const auto close = [&] {
    if (current && !current->counts.empty()) transmissions.push_back(std::move(*current));
    current.reset();
  };
  for (size_t i = 0; i < received.size(); ++i) {
    const uint16_t count = received[i];
    if (IsRestartValue(count)) {
      close();
      current = TransmissionInfo{};
      current->restart = count;
      roles[i] = kRestartRole;
      continue;
    }
    if (!current) current = TransmissionInfo{};
    const bool space = current->counts.size() % 2 == 1;
    if (space && MicrosecondsOfCount(count) >= kGapMicros) {
      current->gap_after = count;
      roles[i] = kGapRole;
      close();
      continue;
    }
    if (current->counts.empty()) current->first = i;
    current->counts.push_back(count);
    current->micros.push_back(MicrosecondsOfCount(count));
  }
  close();
  return transmissions;
}

std::vector<TokenInfo> Tokens(const Capture& capture, const std::vector<std::string>& roles,
                              size_t& beyond_table) {
  const auto tables = std::make_unique<ProgramTables>();
  const size_t n = std::min<size_t>(capture.stored.size(), kPulseTableSize);
  beyond_table = capture.stored.size() - n;
  std::copy_n(capture.stored.begin(), n, tables->PulseTable.begin());
  tables->PulseCount = static_cast<int32_t>(n);
  tables->Tolerance = capture.tolerance;
  ClusterPulses(*tables);
  ClassifyPulses(*tables);
  std::vector<TokenInfo> tokens;
  for (int i = 0; i <= tables->TokenCount; ++i) {
    tokens.push_back({i, tables->TokenTable[i], i == tables->TokenCount, {}});
  }
  for (size_t j = 0; j < n; ++j) {
    const size_t token = tables->TokenIndexTable[j];
    if (token >= tokens.size() || roles[j].empty()) continue;
    std::vector<std::string>& held = tokens[token].roles;
    if (std::find(held.begin(), held.end(), roles[j]) == held.end()) held.push_back(roles[j]);
  }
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
  Report report{file, capture.source, capture.tolerance, {}, {}, 0};
  std::vector<std::string> roles(capture.received.size());
  report.transmissions = Split(capture.received, roles);
  for (TransmissionInfo& t : report.transmissions) {
    t.recognition = remotes::Recognise(t.micros);
    MeasureSkew(t);
    for (size_t k = 0; k < t.recognition.roles.size(); ++k)
      roles[t.first + k] = t.recognition.roles[k];
  }
  report.tokens = Tokens(capture, roles, report.beyond_table);
  return report;
}
