#include "irlearn/tokens.h"

#include <algorithm>
#include <memory>

#include "analysis/analysis.h"

namespace irlearn {

namespace {

// Above every duration: entry 0 of the clustering's input, so that it is the
// one duration that never joins a token, as the restart value is in irdump.
constexpr uint16_t kLeftOver = 0xFFFF;

int32_t DurationsLeft(const analysis::ProgramTables& tables) {
  return tables.PulseCount - tables.ConsumedCount - 1;
}

}  // namespace

std::vector<Token> ClusterTokens(std::span<const uint16_t> durations, int32_t tolerance) {
  const size_t count = std::min(durations.size(), kMaxClusteredDurations);
  std::vector<Token> tokens;
  if (count == 0) return tokens;
  // The tables are large; they stay off the stack.
  auto tables = std::make_unique<analysis::ProgramTables>();
  tables->Tolerance = tolerance;
  tables->PulseTable[0] = kLeftOver;
  std::copy_n(durations.begin(), count, tables->PulseTable.begin() + 1);
  tables->PulseCount = static_cast<int32_t>(count + 1);
  std::copy_n(tables->PulseTable.begin(), tables->PulseCount, tables->SortedTable.begin());
  analysis::SortPulses(*tables);
  // The passes of irdump's clustering, one token each; the durations that a
  // pass takes are the run of sorted entries from where the last one ended.
  while (DurationsLeft(*tables) > 0) {
    const int32_t first = tables->ConsumedCount;
    tables->RestCount = DurationsLeft(*tables);
    analysis::ClusterPass(*tables);
    // Only a tolerance below 1 takes nothing; the pass would repeat forever.
    if (tables->ConsumedCount == first) break;
    const uint8_t added = static_cast<uint8_t>(tables->TokenCount - 1);
    tokens.push_back(Token{tables->TokenTable[added], tables->SortedTable[first],
                           tables->SortedTable[tables->ConsumedCount - 1]});
  }
  return tokens;
}

uint8_t TokenIndexOf(std::span<const Token> tokens, uint16_t duration) {
  const auto above =
      std::lower_bound(tokens.begin(), tokens.end(), duration,
                       [](const Token& token, uint16_t value) { return token.high < value; });
  if (above == tokens.end()) return static_cast<uint8_t>(tokens.size() - 1);
  if (above != tokens.begin() && duration < above->low &&
      duration - std::prev(above)->high < above->low - duration) {
    return static_cast<uint8_t>(above - tokens.begin() - 1);
  }
  return static_cast<uint8_t>(above - tokens.begin());
}

}  // namespace irlearn
