#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/board_target.h"

struct UartByte {
  uint8_t value;
  uint64_t cycle;  // when the firmware handed it to the UART
};

struct SimAvr;

// One board in simavr's model of its chip, running a HEX file: the IR
// receiver's output drives ICP1 (PB0) at exact cycles, and what the UART
// sends is kept with its times. Time passes only in RunUntil.
class SimulatedBoard {
 public:
  static std::unique_ptr<SimulatedBoard> Load(const protocol::BoardTarget& target,
                                              const std::string& hex_file, std::string& error);
  ~SimulatedBoard();
  SimulatedBoard(const SimulatedBoard&) = delete;
  SimulatedBoard& operator=(const SimulatedBoard&) = delete;

  uint32_t frequency() const { return frequency_; }
  uint64_t cycle() const;
  // The cycle at which timer 1 overflows next (0 while it stands), for
  // signals with edges close to an overflow.
  uint64_t NextTimerOverflow() const;
  // The receiver's output from now on: high while idle, low during a mark.
  void SetReceiverOutput(bool high);
  // Runs the firmware until `cycle` (no further when it sleeps).
  void RunUntil(uint64_t cycle);
  std::vector<UartByte> TakeUartBytes();
  bool LedOn() const;
  // A register at its data-space address, as the firmware reads it; and a
  // write to one, as the firmware makes it (for what a bootloader leaves
  // behind, or a fault).
  uint8_t ReadRegister(uint16_t address) const;
  void WriteRegister(uint16_t address, uint8_t value);
  // Changes a word of the program in flash, as a fault would.
  void WriteProgramWord(uint32_t word, uint16_t value);
  // From now on, the longest run from reaching flash word `from` to reaching
  // word `to` is kept, in cycles.
  void MeasureSpan(uint32_t from, uint32_t to);
  uint64_t LongestSpan() const { return longest_span_; }

 private:
  SimulatedBoard(std::unique_ptr<SimAvr> avr, uint32_t frequency);
  static void ByteSent(struct avr_irq_t* irq, uint32_t value, void* board);

  std::unique_ptr<SimAvr> avr_;
  uint32_t frequency_;
  std::vector<UartByte> sent_;
  std::optional<std::pair<uint32_t, uint32_t>> span_;
  std::optional<uint64_t> span_start_;
  uint64_t longest_span_ = 0;
};

// Plays counts as irsim makes them: a restart value as the line idle for the
// time it stands for (at least the restart rule's threshold), every other
// count as that many 32 us, marks and spaces alternating from a mark; then
// runs until the board has sent what it measured, and returns those bytes.
std::vector<uint8_t> MeasureCounts(SimulatedBoard& board, std::span<const uint16_t> counts);

// Plays durations into the board, starting with a mark and alternating with
// spaces, from the current cycle on; the line is idle (high) afterwards.
// Durations are in cycles. Returns the cycle at which the signal ended.
uint64_t PlaySignal(SimulatedBoard& board, std::span<const uint64_t> durations);
