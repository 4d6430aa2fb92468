/*
 * Drives the simulator through openings, key presses and timers with made-up times, so no test
 * waits or needs a real port. A test reports an event together with its time, calls Advance where
 * a timer or an opening is to trigger a send, and then drains the bytes due at that time. Times
 * within a test go forward, as a clock would. Byte counts are twice the number of counts sent, and
 * the first two bytes of a transmission are its restart value, high byte first.
 */
#include "irsim/simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Without jitter and skew the bytes can be predicted exactly. The fast pace is the default here so
// that one drain takes everything waiting; tests of the pacing ask for kLine.
Options Exact(Trigger trigger, Pace pace = Pace::kFast) {
  Options options;
  options.jitter = 0;
  options.skew = 0;
  options.trigger = trigger;
  options.pace = pace;
  return options;
}

// Takes what the line may carry at `now`, as the program's write loop does.
std::vector<uint8_t> Drain(Simulator& simulator, Nanos now) {
  // The span does not own its bytes, so they are copied before Written tells the simulator that
  // they are gone.
  const std::span<const uint8_t> due = simulator.Writable(now);
  std::vector<uint8_t> bytes(due.begin(), due.end());
  simulator.Written(bytes.size());
  return bytes;
}

bool Said(Simulator& simulator, const std::string& text) {
  // Looks for a part of a message, so a test need not repeat the whole wording.
  for (const std::string& message : simulator.TakeMessages()) {
    if (message.find(text) != std::string::npos) return true;
  }
  return false;
}

const Nanos kOpen = seconds(10);
// 10.2 s, the first moment at which bytes may go to a program that has not flushed its input.
const Nanos kReady = kOpen + kSettleTime;

TEST(SimulatorTest, KeyPressOnAnOpenPortSendsOneFrameOnceThePortHasSettled) {
  Options options = Exact(Trigger::kKeys);
  options.coding = Coding::kSirc;
  options.address = 1;
  options.command = 21;
  Simulator simulator(options, {});
  simulator.PortOpened(kOpen);
  simulator.KeyPressed('x', kOpen + milliseconds(1));
  EXPECT_TRUE(Drain(simulator, kReady - Nanos{1}).empty());
  EXPECT_EQ(simulator.NextWake(false), kReady);
  const std::vector<uint8_t> bytes = Drain(simulator, kReady);
  // 26 counts of two bytes: the restart value and the 25 durations of a SIRC frame. The first
  // mark, 75, goes out as 0 and 75.
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
            (std::vector<uint8_t>{0xFF, 0xF0, 0, 75, 0, 19}));
  EXPECT_FALSE(simulator.Waiting());
}

TEST(SimulatorTest, AProgramThatFlushesItsInputIsSentToAtOnce) {
  Options options = Exact(Trigger::kKeys);
  Simulator simulator(options, {});
  simulator.PortListening(kOpen);  // no program has the port open: nothing changes
  simulator.PortOpened(kOpen);
  simulator.KeyPressed('x', kOpen);
  EXPECT_TRUE(Drain(simulator, kOpen + milliseconds(1)).empty());
  simulator.PortListening(kOpen + milliseconds(2));
  // Only 2 ms after the opening, far less than the settle time, the whole NEC frame is due: one
  // restart value and 67 durations.
  EXPECT_EQ(Drain(simulator, kOpen + milliseconds(2)).size(), 2u * 68);
}

TEST(SimulatorTest, FramesForAClosedPortAreLostNotHeldBack) {
  Simulator simulator(Exact(Trigger::kKeys), {});
  simulator.KeyPressed('x', seconds(1));
  EXPECT_TRUE(Said(simulator, "lost: no program has COM9 open"));
  simulator.PortOpened(kOpen);
  EXPECT_TRUE(Drain(simulator, kReady).empty());
}

TEST(SimulatorTest, ClosingThePortDropsWhatWasNotSent) {
  Simulator simulator(Exact(Trigger::kKeys, Pace::kLine), {});
  simulator.PortOpened(kOpen);
  simulator.KeyPressed('x', kOpen);
  // At line pace the first call that finds bytes waiting starts the pacing and gets a single byte.
  // Of the frame's 136 bytes, 135 are then left for the message below.
  EXPECT_EQ(Drain(simulator, kReady).size(), 1u);
  simulator.PortClosed();
  EXPECT_TRUE(Said(simulator, "COM9 closed; 135 bytes were not sent"));
  simulator.PortOpened(kOpen + seconds(1));
  EXPECT_TRUE(Drain(simulator, kOpen + seconds(2)).empty());
}

TEST(SimulatorTest, PortStaysOpenUntilTheLastProgramClosesIt) {
  Simulator simulator(Exact(Trigger::kKeys), {});
  simulator.PortOpened(kOpen);
  // Two programs now have the port open, so the first close must leave it in use.
  simulator.PortOpened(kOpen);
  simulator.PortClosed();
  EXPECT_TRUE(simulator.PortInUse());
  simulator.PortClosed();
  simulator.PortClosed();  // a stray close changes nothing
  EXPECT_FALSE(simulator.PortInUse());
}

TEST(SimulatorTest, LinePaceCarries3840BytesPerSecond) {
  Options options = Exact(Trigger::kBurst, Pace::kLine);
  // 100 NEC frames with their pauses make 6800 counts, or 13600 bytes, so the line does not run
  // dry within the second measured below.
  options.burst = 100;
  Simulator simulator(options, {});
  simulator.PortOpened(kOpen);
  simulator.Advance(kReady);
  EXPECT_EQ(Drain(simulator, kReady).size(), 1u);
  // The second byte may go 1/3840 s (260417 ns, rounded up) after the first.
  EXPECT_EQ(simulator.NextWake(false), kReady + Nanos{260'417});
  EXPECT_TRUE(Drain(simulator, kReady + Nanos{260'416}).empty());
  EXPECT_EQ(Drain(simulator, kReady + Nanos{260'417}).size(), 1u);
  // Byte n, counted from 0, is due n/3840 s after the first. At one second bytes 0 to 3840 are
  // due, 3841 in all, and two have been taken already.
  EXPECT_EQ(Drain(simulator, kReady + seconds(1)).size(), 3839u);
}

TEST(SimulatorTest, BurstGoesOutOnceForEveryOpeningOfThePort) {
  Options options = Exact(Trigger::kBurst);
  options.coding = Coding::kSirc;
  options.burst = 3;
  Simulator simulator(options, {});
  simulator.PortOpened(kOpen);
  simulator.Advance(kReady - Nanos{1});
  EXPECT_FALSE(simulator.Waiting());
  simulator.Advance(kReady);
  // One restart value, three frames of 25 and two pauses between them.
  EXPECT_EQ(Drain(simulator, kReady).size(), 2u * (1 + 3 * 25 + 2));
  // The port is still open and ready, but this opening has had its burst; only closing and opening
  // it again brings another.
  simulator.Advance(kReady + seconds(1));
  EXPECT_FALSE(simulator.Waiting());
  simulator.PortClosed();
  simulator.PortOpened(kOpen + seconds(5));
  simulator.Advance(kReady + seconds(5));
  const std::vector<uint8_t> again = Drain(simulator, kReady + seconds(5));
  ASSERT_EQ(again.size(), 2u * (1 + 3 * 25 + 2));
  EXPECT_EQ(again[0], 0xFF);
}

TEST(SimulatorTest, ReplaySendsTheFilesStreamOnEveryOpening) {
  Options options = Exact(Trigger::kReplay);
  options.replay_file = "cap.txt";
  // With a single signal in the list, the turn comes back to it at the second opening. The counts
  // must pass unchanged, so 0x0102 arrives as 1 and 2.
  Simulator simulator(options, {{"", {0xFF12, 0x0102}}});
  for (const Nanos open : {kOpen, kOpen + seconds(3)}) {
    simulator.PortOpened(open);
    simulator.Advance(open + kSettleTime);
    EXPECT_EQ(Drain(simulator, open + kSettleTime), (std::vector<uint8_t>{0xFF, 0x12, 1, 2}));
    simulator.PortClosed();
  }
}

TEST(SimulatorTest, TimedFramesCarryTheIdleTimeInTheirRestartValue) {
  Options options = Exact(Trigger::kEvery);
  options.every = seconds(1);
  Simulator simulator(options, {});
  simulator.PortOpened(Nanos{0});
  simulator.Start(Nanos{0});
  // The first frame is due at the start itself, but its bytes wait until the port has settled.
  // That is why the next wake is the settle time and, once they are drained, the timer's next
  // second.
  simulator.Advance(Nanos{0});
  EXPECT_EQ(simulator.NextWake(false), kSettleTime);
  EXPECT_EQ(Drain(simulator, kSettleTime).size(), 2u * 68);
  EXPECT_EQ(simulator.NextWake(false), seconds(1));
  simulator.Advance(seconds(1));
  // A full line does not hold up the timer.
  EXPECT_EQ(simulator.NextWake(true), seconds(2));
  // The first NEC frame ended at 68.0625 ms; 931.9 ms later is 113 units of
  // 8.192 ms.
  const std::vector<uint8_t> second = Drain(simulator, seconds(1));
  ASSERT_EQ(second.size(), 2u * 68);
  EXPECT_EQ(second[0], 0xFF);
  // The idle time runs from the frame's nominal start at 0, not from the 200 ms at which its bytes
  // left; counted from there it would be 89 units.
  EXPECT_EQ(second[1], 113);
}

TEST(SimulatorTest, EveryKeyPressNextCommandAndRc5Toggle) {
  Options options = Exact(Trigger::kKeys);
  options.coding = Coding::kRc5;
  options.address = 3;
  Simulator simulator(options, {});
  simulator.PortOpened(Nanos{0});
  simulator.KeyPressed('a', seconds(1));
  // No command was given, so the presses step through 0, 1 and so on, and the toggle changes with
  // each press.
  EXPECT_TRUE(Said(simulator, "RC5 address 0x03 command 0x00 toggle 0"));
  simulator.KeyPressed('a', seconds(2));
  EXPECT_TRUE(Said(simulator, "RC5 address 0x03 command 0x01 toggle 1"));
}

TEST(SimulatorTest, AKeyPressedDuringTheLastSignalWaitsUntilTheLineHasBeenIdleLongEnough) {
  Options options = Exact(Trigger::kKeys);
  options.repeats = 10;  // the press lasts about 1.15 s
  Simulator simulator(options, {});
  simulator.PortOpened(Nanos{0});
  simulator.KeyPressed('a', seconds(1));
  // The last of the 11 frames starts 1.08 s after the first, so this signal still runs at 2 s. Its
  // bytes are taken here so that index 1 below is the low byte of the second restart value.
  Drain(simulator, seconds(1));
  simulator.KeyPressed('a', seconds(2));
  // The board starts a new transmission only after the idle threshold.
  EXPECT_EQ(Drain(simulator, seconds(2))[1],
            protocol::kIdleThresholdCounts / protocol::kCountsPerIdleUnit);
}

TEST(SimulatorTest, QuitsOnQAndAtTheEndOfKeysInKeyMode) {
  Simulator keys(Exact(Trigger::kKeys), {});
  keys.KeysEnded();
  EXPECT_TRUE(keys.Finished());
  Simulator timed(Exact(Trigger::kEvery), {});
  // Frames on a timer need no keys, so the end of the keys' input does not stop them; q still
  // does.
  timed.KeysEnded();
  EXPECT_FALSE(timed.Finished());
  timed.KeyPressed('q', Nanos{0});
  EXPECT_TRUE(timed.Finished());
}

}  // namespace
