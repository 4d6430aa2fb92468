#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "support/keys_session.h"

namespace {

using std::chrono::microseconds;

const std::vector<TestRemote>& Remotes() {
  static const std::vector<TestRemote> remotes = TestRemotes();
  return remotes;
}

// What a real receiver makes of a remote: the limits the decoder must take.
Reception Rough(double clock_error) { return {microseconds(100), microseconds(150), clock_error}; }

SessionResult MixedSession(Language language, const protocol::BoardTarget& target, size_t learned,
                           double clock_error, uint32_t seed) {
  std::mt19937 random(seed);
  const std::vector<Press> presses = MixedPresses(Remotes(), learned, random);
  return RunSession(language, target, Learn(Remotes()[learned]), Remotes(), learned, presses,
                    Rough(clock_error), seed);
}

std::string Named(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Every key of every remote, in random order between other remotes' keys,
// some held: each press names its key, held and let go at the right times,
// and no other remote's key names anything.
class EveryRemote : public testing::TestWithParam<std::tuple<size_t, Language>> {};

TEST_P(EveryRemote, NamesEveryKeyAndNoForeignOneOnTheAtmega8) {
  const auto [learned, language] = GetParam();
  for (const double clock_error : {-0.02, 0.02}) {
    EXPECT_EQ(MixedSession(language, protocol::kBoardTargets[0], learned, clock_error, 17 + learned)
                  .difference,
              "")
        << "clock off by " << clock_error * 100 << " %";
  }
}

INSTANTIATE_TEST_SUITE_P(KeysDecoder, EveryRemote,
                         testing::Combine(testing::Range<size_t>(0, 8),
                                          testing::Values(Language::kAssembler, Language::kC)),
                         [](const testing::TestParamInfo<std::tuple<size_t, Language>>& param) {
                           return Named(Remotes()[std::get<0>(param.param)].name + "_" +
                                        NameOf(std::get<1>(param.param)));
                         });

// On every target the two decoders send the same bytes at nearly the same
// times, for a remote with repeat frames and one with a toggle bit.
class EveryTarget : public testing::TestWithParam<protocol::BoardTarget> {};

TEST_P(EveryTarget, BothDecodersGiveTheSameEvents) {
  for (const size_t learned : {size_t{0}, size_t{2}}) {
    const SessionResult assembler =
        MixedSession(Language::kAssembler, GetParam(), learned, 0.02, 5);
    const SessionResult c = MixedSession(Language::kC, GetParam(), learned, 0.02, 5);
    EXPECT_EQ(assembler.difference, "") << Remotes()[learned].name;
    EXPECT_EQ(c.difference, "") << Remotes()[learned].name;
    ASSERT_EQ(assembler.sent.size(), c.sent.size()) << Remotes()[learned].name;
    for (size_t i = 0; i < c.sent.size(); ++i) {
      EXPECT_EQ(assembler.sent[i].value, c.sent[i].value) << "byte " << i;
      const double apart_ms =
          (static_cast<double>(assembler.sent[i].cycle) - static_cast<double>(c.sent[i].cycle)) *
          1000 / c.frequency;
      EXPECT_LT(std::abs(apart_ms), 2.0) << "byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KeysDecoder, EveryTarget, testing::ValuesIn(protocol::kBoardTargets),
                         [](const testing::TestParamInfo<protocol::BoardTarget>& param) {
                           return Named(std::string(param.param.name));
                         });

// A remote at every limit of the key files: 16 tokens, 79 keys, frames and
// alternate frames of 255 durations (records longer than 255 bytes), keys
// that share most of their frame with the key before, and marks of one
// token; the timing exact and nothing stretched.
struct LimitRemote {
  TestRemote played;
  keys::LearnedRemote learned;
};

LimitRemote RemoteAtTheLimits() {
  std::vector<uint16_t> lengths;
  for (double length = 12; lengths.size() < keys::kMaxTokens; length *= 1.25) {
    lengths.push_back(static_cast<uint16_t>(length));
  }
  LimitRemote remote{{"limits", {}, {}, std::chrono::milliseconds(1000), 1, false}, {}};
  remote.learned.tokens = keys::ReachingRanges(lengths);
  remote.learned.repeat_gap = 5000;
  remote.learned.mark_stretch = 0;
  std::mt19937 random(3);
  // Spaces of the eight shortest tokens keep the wait after a frame short.
  const auto frame = [&](bool one_mark, const keys::TokenFrame& begin) {
    keys::TokenFrame tokens = begin;
    while (tokens.size() < keys::kMaxFrameLength) {
      const bool mark = tokens.size() % 2 == 0;
      tokens.push_back(static_cast<uint8_t>(mark ? (one_mark ? 15 : random() % 16) : random() % 8));
    }
    return tokens;
  };
  keys::TokenFrame shared = frame(false, {});
  shared.resize(200);
  for (int key = 0; key < keys::kMaxKeys; ++key) {
    keys::LearnedKey learned{
        "KEY" + std::to_string(key), frame(key % 2 == 0, shared), frame(false, {}), {}, {}};
    RemoteKey played{learned.name, {}};
    for (const auto* tokens : {&learned.frame, &learned.alternate}) {
      for (const uint8_t token : *tokens) {
        played.frames[tokens == &learned.alternate].push_back(Nanos(lengths[token] * 32'000));
      }
    }
    remote.learned.keys.push_back(learned);
    remote.played.keys.push_back(played);
  }
  return remote;
}

TEST(KeysDecoderLimits, ARemoteAtEveryLimitNamesItsKeysInBothLanguages) {
  const LimitRemote remote = RemoteAtTheLimits();
  const std::vector<TestRemote> remotes{remote.played};
  // Key 40 and the second press of key 78 send their alternate frames.
  const std::vector<Press> presses{{0, 0}, {0, 40}, {0, 78}, {0, 78}};
  for (const Language language : {Language::kAssembler, Language::kC}) {
    EXPECT_EQ(RunSession(language, protocol::kBoardTargets[1], remote.learned, remotes, 0, presses,
                         Reception{}, 1)
                  .difference,
              "")
        << NameOf(language);
  }
}

}  // namespace
