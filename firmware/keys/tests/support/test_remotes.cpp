/*
 * Makes the test remotes as lists of mark and space durations, and learns from them. Most remotes
 * come from the library's encoders, two are built by hand. For learning, each key's two frames
 * become two presses in timer counts, which irlearn turns into the remote that the tests use;
 * complaints of the learner are reported as test failures.
 */
#include "support/test_remotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "irlearn/key_files.h"
#include "irlearn/learning.h"
#include "protocol/byte_stream.h"
#include "remotes/encoders.h"

using namespace remotes;

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The frame is a copy, so its toggle can be set for each round; the bool doubles as the index, 0
// for clear and 1 for set.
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
      // The shift binds before the mask: 0x16 gives zero, one, one, zero, one, zero, zero, zero.
      durations.push_back(byte >> bit & 1 ? one : zero);
    }
  }
  // Without this mark the last bit's space would have no end to measure. Thirteen bytes make 2 +
  // 13 * 16 + 1 = 211 durations.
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
    // The last byte follows the setting, so two bytes differ between keys: 0x16 ends in 0x4C, 0x00
    // in 0x5A.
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
    // Key 0 keeps 0x5A3, sent from the low bits as symbols 3, 0, 2, 2, 1, 1; key 1 gives 0x764.
    // The codes fit in 12 bits, so the last four of the ten symbols are 0, the shortest space.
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

// One press of a key as the measuring board reports it: its frame, then,
// a period after its start, the frame sent while it is held, three in all
// (the remote's timing exact, as a file keeps it).
irlearn::Press PressOf(const TestRemote& remote, const std::vector<Nanos>& frame,
                       const Receiver& receiver) {
  std::vector<uint16_t> counts;
  // One frame is enough only where holding the key repeats nothing, as with the air conditioner.
  const int frames = remote.holdable || remote.frames_per_press > 1 ? 3 : 1;
  for (int sent = 0; sent < frames; ++sent) {
    // NEC gives the key's frame and then two repeat frames; with an empty repeat the key's frame
    // is sent three times.
    const std::vector<Nanos>& sent_frame =
        sent > 0 && !remote.repeat.empty() ? remote.repeat : frame;
    const std::vector<Nanos> durations = receiver ? receiver(sent_frame) : sent_frame;
    Nanos length{};
    for (const Nanos duration : durations) {
      counts.push_back(static_cast<uint16_t>(protocol::CountOf(duration)));
      length += duration;
    }
    // The gap fills the rest of the period after the durations as received, so frame starts stay
    // one period apart even when the receiver stretches them. The frame must be shorter than the
    // period, or the difference turns negative before the cast. No gap follows the last frame.
    if (sent + 1 < frames)
      counts.push_back(static_cast<uint16_t>(protocol::CountOf(remote.period - length)));
  }
  return irlearn::SplitPress(counts);
}

}  // namespace

std::vector<TestRemote> TestRemotes() {
  TestRemote nec = Encoded("NEC", Protocol::kNec, 0x04, 44);
  nec.repeat = EncodeNecRepeat();
  TestRemote rc5 = Encoded("RC5", Protocol::kRc5, 0x05, 16);
  rc5.period = microseconds(113'778);
  TestRemote rc6 = Encoded("RC6", Protocol::kRc6, 0x00, 16);
  rc6.period = microseconds(106'667);
  TestRemote sirc12 = Encoded("SIRC12", Protocol::kSirc12, 0x01, 16);
  // The shift comes first, giving 0x541: its low five bits equal the SIRC12 address 0x01.
  TestRemote sirc20 = Encoded("SIRC20", Protocol::kSirc20, 0x01 | 0x2A << 5, 16);
  // Pointers let the loop change the two remotes themselves, not copies.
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

keys::LearnedRemote Learn(const TestRemote& remote, const Receiver& receiver) {
  std::vector<irlearn::KeyPresses> presses;
  for (const RemoteKey& key : remote.keys) {
    // One press for each toggle state, so the learner sees both frames of a key.
    presses.push_back(
        {key.name,
         {PressOf(remote, key.frames[0], receiver), PressOf(remote, key.frames[1], receiver)}});
  }
  const irlearn::LearnedRemote learned = irlearn::Learn(presses, irlearn::kDefaultTolerance);
  // ADD_FAILURE marks the test as failed but goes on, so the remote is still converted and
  // returned.
  for (const irlearn::Clash& clash : learned.clashes) ADD_FAILURE() << clash.text;
  for (const irlearn::LearnedKey& key : learned.keys) {
    if (!key.disagreement.empty()) ADD_FAILURE() << key.name << ": " << key.disagreement;
  }
  return irlearn::KeysRemoteOf(learned);
}
