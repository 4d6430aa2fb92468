/*
 * Builds sample captures for the table writer. Three of them go through MakeCapture, which lays
 * out tokens, extra entry and durations in fresh tables; EmptyCapture sets just the tolerance.
 */
#include "support/captures.h"

std::unique_ptr<analysis::ProgramTables> MakeCapture(int32_t tolerance,
                                                     const std::vector<uint16_t>& tokens,
                                                     uint16_t extra,
                                                     const std::vector<uint16_t>& pulses) {
  auto tables = std::make_unique<analysis::ProgramTables>();
  tables->Tolerance = tolerance;
  // Needs fewer than 256 tokens: the count is a uint8_t, and a wrapped one would put the extra
  // entry over a token.
  tables->TokenCount = static_cast<uint8_t>(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    tables->TokenTable[i] = tokens[i];
  }
  tables->TokenTable[tables->TokenCount] = extra;
  for (size_t n = 0; n < pulses.size(); ++n) {
    tables->PulseTable[n] = pulses[n];
  }
  tables->PulseCount = static_cast<int32_t>(pulses.size());
  return tables;
}

std::unique_ptr<analysis::ProgramTables> WorkedExampleCapture() {
  // The table line becomes 23,58,145,2: 282 plus the tolerance 6 reaches 256, so that token is
  // written as its high byte plus one.
  return MakeCapture(6, {17, 52, 139, 282}, 65300,
                     {65300, 282, 139, 17, 18, 17, 52, 18, 16, 53, 17});
}

std::unique_ptr<analysis::ProgramTables> TypicalCapture() {
  constexpr uint16_t kMark = 17, kZero = 17, kOne = 52, kLeaderSpace = 139, kLeaderMark = 281;
  constexpr uint32_t kFrame = 0x00FF45BA;  // address 0x00, command 0x45 and their inverses
  std::vector<uint16_t> pulses = {kLeaderMark, kLeaderSpace};
  for (int bit = 0; bit < 32; ++bit) {
    pulses.push_back(kMark);
    pulses.push_back((kFrame >> bit) & 1 ? kOne : kZero);
  }
  pulses.push_back(kMark);
  return MakeCapture(6, {17, 52, 139, 281}, kLeaderMark, pulses);
}

std::unique_ptr<analysis::ProgramTables> ShortTokensCapture() {
  constexpr uint16_t kRestart = 0xFF14;
  // The table line becomes 23,58,256,0: the high size stays at 2, an even number, which adds the
  // filler byte.
  return MakeCapture(6, {17, 52}, kRestart, {kRestart, 17, 52, 17});
}

std::unique_ptr<analysis::ProgramTables> EmptyCapture() {
  auto tables = std::make_unique<analysis::ProgramTables>();
  tables->Tolerance = 6;
  return tables;
}
