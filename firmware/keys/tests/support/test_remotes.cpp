#include "support/test_remotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "analysis/analysis.h"
#include "remotes/encoders.h"

using namespace remotes;

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

RemoteKey EncodedKey(std::string name, Frame frame) {
  RemoteKey key{std::move(name), {}};
  for (const bool toggle : {false, true}) {
    frame.toggle = toggle;
    key.frames[toggle] = EncodeFrame(frame);
  }
  return key;
}

TestRemote Encoded(std::string name, Protocol protocol, uint32_t address, int key_count) {
  TestRemote remote{std::move(name), {}, {}, milliseconds(108)};
  for (int command = 0; command < key_count; ++command) {
    remote.keys.push_back(
        EncodedKey("K" + std::to_string(command), Frame{protocol, address, uint32_t(command)}));
  }
  return remote;
}

// Pulse distance, least significant bit first: a leader, then for every bit
// a mark and a short or long space, then a last mark.
std::vector<Nanos> PulseDistance(Nanos leader_mark, Nanos leader_space, Nanos mark, Nanos zero,
                                 Nanos one, const std::vector<uint8_t>& bytes) {
  std::vector<Nanos> durations{leader_mark, leader_space};
  for (const uint8_t byte : bytes) {
    for (int bit = 0; bit < 8; ++bit) {
      durations.push_back(mark);
      durations.push_back(byte >> bit & 1 ? one : zero);
    }
  }
  durations.push_back(mark);
  return durations;
}

// An air conditioner's whole state in 13 bytes, sent once a press.
TestRemote AirConditioner() {
  TestRemote remote{"air conditioner", {}, {}, milliseconds(200), 1, false};
  const std::pair<const char*, uint8_t> settings[] = {
      {"COOL_22", 0x16}, {"COOL_24", 0x18}, {"HEAT_20", 0x94}, {"OFF", 0x00}};
  for (const auto& [name, setting] : settings) {
    const std::vector<uint8_t> state{0x23,
                                     0xCB,
                                     0x26,
                                     0x01,
                                     0x00,
                                     setting,
                                     0x08,
                                     0x06,
                                     0x30,
                                     0x45,
                                     0x67,
                                     0x00,
                                     uint8_t(0x5A ^ setting)};
    const auto frame = PulseDistance(microseconds(3500), microseconds(1750), microseconds(435),
                                     microseconds(435), microseconds(1300), state);
    remote.keys.push_back({name, {frame, frame}});
  }
  return remote;
}

// Two bits a symbol, told by one of four space lengths after a fixed mark:
// a coding of no known family.
TestRemote UnknownCoding() {
  TestRemote remote{"unknown coding", {}, {}, milliseconds(150), 1, false};
  const Nanos spaces[] = {microseconds(1000), microseconds(1600), microseconds(2200),
                          microseconds(2800)};
  for (int key = 0; key < 6; ++key) {
    std::vector<Nanos> frame{microseconds(6000), microseconds(4000)};
    const uint32_t code = 0x5A3 ^ (key * 0x2C7);
    for (int symbol = 0; symbol < 10; ++symbol) {
      frame.push_back(microseconds(560));
      frame.push_back(spaces[code >> (2 * symbol) & 3]);
    }
    frame.push_back(microseconds(560));
    remote.keys.push_back({"SYMBOL_" + std::to_string(key), {frame, frame}});
  }
  return remote;
}

// The token of a count: the range that holds it.
uint8_t TokenOf(const std::vector<keys::TokenRange>& tokens, uint16_t count) {
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (count >= tokens[k].low && count <= tokens[k].high) return static_cast<uint8_t>(k);
  }
  ADD_FAILURE() << "no token holds " << count;
  return 0;
}

keys::TokenFrame TokensOf(const std::vector<keys::TokenRange>& tokens,
                          const std::vector<Nanos>& frame) {
  keys::TokenFrame indices;
  for (const Nanos duration : frame) indices.push_back(TokenOf(tokens, CountOf(duration)));
  return indices;
}

std::vector<keys::TokenRange> ClusteredTokens(const TestRemote& remote) {
  auto tables = std::make_unique<ProgramTables>();
  tables->Tolerance = 3;
  const auto add = [&](const std::vector<Nanos>& frame) {
    for (const Nanos duration : frame) tables->PulseTable[tables->PulseCount++] = CountOf(duration);
  };
  for (const RemoteKey& key : remote.keys) {
    add(key.frames[0]);
    add(key.frames[1]);
  }
  add(remote.repeat);
  // The clustering leaves the largest duration out of every token.
  tables->PulseTable[tables->PulseCount++] = 65000;
  ClusterPulses(*tables);
  std::vector<uint16_t> lengths(tables->TokenTable.begin(),
                                tables->TokenTable.begin() + tables->TokenCount);
  return keys::ReachingRanges(lengths);
}

}  // namespace

uint16_t CountOf(Nanos time) { return static_cast<uint16_t>((time.count() + 16'000) / 32'000); }

std::vector<TestRemote> TestRemotes() {
  TestRemote nec = Encoded("NEC", Protocol::kNec, 0x04, 44);
  nec.repeat = EncodeNecRepeat();
  TestRemote rc5 = Encoded("RC5", Protocol::kRc5, 0x05, 16);
  rc5.period = microseconds(113'778);
  TestRemote rc6 = Encoded("RC6", Protocol::kRc6, 0x00, 16);
  rc6.period = microseconds(106'667);
  TestRemote sirc12 = Encoded("SIRC12", Protocol::kSirc12, 0x01, 16);
  TestRemote sirc20 = Encoded("SIRC20", Protocol::kSirc20, 0x01 | 0x2A << 5, 16);
  for (TestRemote* sirc : {&sirc12, &sirc20}) {
    sirc->period = milliseconds(45);
    sirc->frames_per_press = 3;
  }
  return {nec,
          Encoded("Samsung32", Protocol::kSamsung32, 0x07, 16),
          rc5,
          rc6,
          sirc12,
          sirc20,
          AirConditioner(),
          UnknownCoding()};
}

keys::LearnedRemote Learn(const TestRemote& remote) {
  keys::LearnedRemote learned;
  learned.tokens = ClusteredTokens(remote);
  for (const RemoteKey& key : remote.keys) {
    keys::LearnedKey learned_key{key.name, TokensOf(learned.tokens, key.frames[0]), {}, {}, {}};
    const keys::TokenFrame second = TokensOf(learned.tokens, key.frames[1]);
    if (second.size() != learned_key.frame.size()) {
      learned_key.alternate = second;
    } else {
      for (size_t i = 0; i < second.size(); ++i) {
        if (second[i] != learned_key.frame[i]) learned_key.ignored.push_back(uint8_t(i));
      }
    }
    learned_key.repeat = TokensOf(learned.tokens, remote.repeat);
    learned.keys.push_back(learned_key);
  }
  learned.repeat_gap = CountOf(remote.period * 3 / 2);
  return learned;
}
