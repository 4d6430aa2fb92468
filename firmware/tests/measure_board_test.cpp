// The measuring firmware on every target as a real board meets it: noise on
// the receiver's line, registers that a bootloader left set, a main loop
// that stalls, and the start-up pattern of the LED.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "irsim/codings.h"
#include "protocol/line_protocol.h"
#include "support/board_run.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Data-space addresses of the registers these tests look at.
struct Registers {
  uint16_t ucsra, ucsrb, ucsrc, ddrb, portb, wdtcsr;
  uint8_t ursel;  // the bit that selects UCSRC on the ATmega8
};

Registers RegistersOf(const protocol::BoardTarget& target) {
  if (target.mcu == "atmega8") return {0x4B, 0x4A, 0x40, 0x37, 0x38, 0x41, 0x80};
  return {0xC0, 0xC1, 0xC2, 0x24, 0x25, 0x60, 0x00};
}

uint16_t RestartAfter(Nanos idle) {
  const int64_t units =
      idle.count() / (protocol::kNanosecondsPerCount * protocol::kCountsPerIdleUnit);
  return static_cast<uint16_t>(protocol::kRestartHighByte << 8 |
                               std::min<int64_t>(units, protocol::kLongestIdle));
}

double CountsOf(Nanos duration) {
  return static_cast<double>(duration.count()) /
         static_cast<double>(protocol::kNanosecondsPerCount);
}

class MeasureBoardTest : public testing::TestWithParam<protocol::BoardTarget> {
 protected:
  void SetUp() override {
    board_ = LoadBoard(GetParam(), MeasureHex(GetParam()));
    ASSERT_TRUE(board_);
  }

  // Plays one transmission after a second's idle line and returns what
  // the board sent for it.
  std::vector<uint16_t> Measure(const std::vector<Nanos>& durations) {
    const Played played[] = {{seconds(1), durations}};
    Play(*board_, played, milliseconds(300));
    return PairsOf(board_->TakeUartBytes());
  }

  // Each duration after the restart value within one count of `expected`.
  static void ExpectDurations(const std::vector<uint16_t>& got,
                              const std::vector<Nanos>& expected) {
    ASSERT_EQ(got.size(), expected.size() + 1);
    EXPECT_TRUE(protocol::IsRestartValue(got[0]));
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_LE(std::abs(got[i + 1] - CountsOf(expected[i])), 1.0) << "duration " << i;
    }
  }

  // The bytes of a burst go out ten bits apart at the line's rate.
  void ExpectLinePace() {
    const std::vector<Nanos> burst(101, microseconds(450));
    const Played played[] = {{milliseconds(10), burst}};
    Play(*board_, played, milliseconds(200));
    const std::vector<UartByte> bytes = board_->TakeUartBytes();
    ASSERT_EQ(bytes.size(), 2u * 102);
    const uint64_t divisor =
        (board_->frequency() + 8 * protocol::kLineBaud) / (16 * protocol::kLineBaud);
    const uint64_t byte_cycles = 16 * divisor * 10;
    std::vector<uint64_t> gaps;
    for (size_t i = 50; i + 1 < bytes.size(); ++i)
      gaps.push_back(bytes[i + 1].cycle - bytes[i].cycle);
    std::sort(gaps.begin(), gaps.end());
    EXPECT_GE(gaps.front(), byte_cycles);
    EXPECT_LE(gaps[gaps.size() / 2], byte_cycles * 101 / 100);
  }

  std::unique_ptr<SimulatedBoard> board_;
};

// A pulse of `glitch` in the middle of duration `at` of `frame`.
std::vector<Nanos> WithGlitch(std::vector<Nanos> frame, size_t at, Nanos glitch) {
  const Nanos before = (frame[at] - glitch) / 2;
  const Nanos after = frame[at] - glitch - before;
  frame[at] = before;
  frame.insert(frame.begin() + static_cast<std::ptrdiff_t>(at) + 1, {glitch, after});
  return frame;
}

TEST_P(MeasureBoardTest, AGlitchCountsAsPartOfTheMarkOrSpaceItInterrupts) {
  const std::vector<Nanos> frame = FrameDurations(Coding::kNec, KeyCode{0x12, 0x34, false});
  // Shorter than the interrupt's look at the pin (an edge missed), and up
  // to just below the shortest pulse taken; in a space and in a mark.
  const Nanos glitches[] = {microseconds(1), microseconds(3), microseconds(8), microseconds(20),
                            microseconds(30)};
  for (const size_t at : {size_t{9}, size_t{10}}) {
    for (const Nanos glitch : glitches) {
      SCOPED_TRACE(std::string(at % 2 ? "space" : "mark") + " with a glitch of " +
                   std::to_string(glitch.count() / 1000) + " us");
      ExpectDurations(Measure(WithGlitch(frame, at, glitch)), frame);
    }
  }
}

TEST_P(MeasureBoardTest, AGlitchNextToAnEdgeLeavesTheDurationsAround) {
  // A spike just after a mark begins and just before it ends.
  const std::vector<Nanos> frame = FrameDurations(Coding::kNec, KeyCode{0x12, 0x34, false});
  std::vector<Nanos> noisy = frame;
  noisy[4] = microseconds(10);
  noisy.insert(noisy.begin() + 5, {microseconds(2), frame[4] - microseconds(12)});
  ExpectDurations(Measure(noisy), frame);
}

TEST_P(MeasureBoardTest, TheReceiverInputHasItsPullUp) {
  board_->RunUntil(CyclesOf(*board_, milliseconds(1)));
  const Registers registers = RegistersOf(GetParam());
  EXPECT_EQ(board_->ReadRegister(registers.ddrb) & 1, 0) << "PB0 an input";
  EXPECT_EQ(board_->ReadRegister(registers.portb) & 1, 1) << "its pull-up on";
}

TEST_P(MeasureBoardTest, AMarkHeldWhileTheLedBlinksStaysOneMark) {
  // The start-up pattern writes PORTB, where the pull-up is, during the mark.
  const Played played[] = {
      {milliseconds(20), {milliseconds(400), milliseconds(1), microseconds(600)}}};
  Play(*board_, played, milliseconds(100));
  ExpectDurations(PairsOf(board_->TakeUartBytes()),
                  {milliseconds(400), milliseconds(1), microseconds(600)});
}

struct LeftOver {
  const char* what;
  uint16_t Registers::*reg;
  uint8_t value;
};

TEST_P(MeasureBoardTest, TheUartRunsAtItsRateWhateverABootloaderLeftInIt) {
  const Registers registers = RegistersOf(GetParam());
  const LeftOver left_overs[] = {
      {"double speed (U2X)", &Registers::ucsra, 0x02},
      {"7 data bits, even parity, 2 stop bits", &Registers::ucsrc,
       static_cast<uint8_t>(registers.ursel | 0x2C)},
      {"9 data bits and the receiver on", &Registers::ucsrb, 0x14},
  };
  for (const LeftOver& left : left_overs) {
    SCOPED_TRACE(left.what);
    board_ = LoadBoard(GetParam(), MeasureHex(GetParam()));
    board_->WriteRegister(registers.*left.reg, left.value);
    ExpectLinePace();
  }
}

TEST_P(MeasureBoardTest, TheWatchdogRunsAndALongIdleLineIsNoStall) {
  board_->RunUntil(CyclesOf(*board_, milliseconds(1)));
  // WDE with the period of half a second (WDP2 and WDP0).
  EXPECT_EQ(board_->ReadRegister(RegistersOf(GetParam()).wdtcsr) & 0x2F, 0x0D);
  // The main loop comes round while nothing arrives: the restart value
  // after a long idle line tells its time, where a reset would have made
  // it the longest.
  const std::vector<Nanos> mark{microseconds(600)};
  const Played played[] = {{milliseconds(10), mark}, {milliseconds(1500), mark}};
  Play(*board_, played, milliseconds(100));
  const std::vector<uint16_t> got = PairsOf(board_->TakeUartBytes());
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2], RestartAfter(milliseconds(1500)));
}

TEST_P(MeasureBoardTest, TheWatchdogResetsTheBoardWhenItsMainLoopStalls) {
  // A fault turns the main loop's first instruction into a jump to itself.
  // blink_init lights the LED as the board starts again.
  board_->RunUntil(CyclesOf(*board_, seconds(1)));
  ASSERT_FALSE(board_->LedOn());
  const uint16_t jump_to_itself = 0xCFFF;
  board_->WriteProgramWord(LabelWord(MeasureMap(GetParam()), "send_loop"), jump_to_itself);
  board_->RunUntil(board_->cycle() + CyclesOf(*board_, milliseconds(450)));
  EXPECT_FALSE(board_->LedOn()) << "no reset before the watchdog's half second";
  board_->RunUntil(board_->cycle() + CyclesOf(*board_, milliseconds(100)));
  EXPECT_TRUE(board_->LedOn()) << "the board started again";
}

TEST_P(MeasureBoardTest, TheLedFlashesThreeTimesAtTheStart) {
  std::string seen;
  // The middle of each of the pattern's six phases of 98 ms, then after it.
  for (int phase = 0; phase < 7; ++phase) {
    board_->RunUntil(CyclesOf(*board_, microseconds(49'000 + 98'300 * phase)));
    seen += board_->LedOn() ? '*' : '.';
  }
  EXPECT_EQ(seen, "*.*.*..");
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, MeasureBoardTest, testing::ValuesIn(protocol::kBoardTargets),
                         TargetName);

}  // namespace
