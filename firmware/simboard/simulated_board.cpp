#include "firmware/simboard/simulated_board.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <avr_ioport.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_hex.h>
}

#include "protocol/line_protocol.h"

namespace {

// simavr would otherwise wait in real time while the firmware sleeps.
void NoWait(avr_t*, avr_cycle_count_t) {}

// simavr's notes on the chip models it builds are not for our users.
void Quiet(avr_t*, int, const char*, va_list) {}

// A cycle timer that only ends a sleep at the cycle that RunUntil aims for.
avr_cycle_count_t WakeUp(avr_t*, avr_cycle_count_t, void*) { return 0; }

// simavr prints notes on some chip models to standard output while it builds
// them; irsim's standard output is its user's.
avr_t* MakeQuietly(const std::string& mcu) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDOUT_FILENO);
  avr_t* avr = avr_make_mcu_by_name(mcu.c_str());
  if (avr) avr_init(avr);
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return avr;
}

uint64_t CyclesOfCounts(const SimulatedBoard& board, int64_t counts) {
  return static_cast<uint64_t>(counts) * kNanosecondsPerCount * board.frequency() / 1'000'000'000;
}

}  // namespace

struct SimAvr {
  avr_t* avr = nullptr;
  avr_irq_t* receiver = nullptr;
  ~SimAvr() {
    if (avr) {
      avr_terminate(avr);
      std::free(avr);
    }
  }
};

std::unique_ptr<SimulatedBoard> SimulatedBoard::Load(const BoardTarget& target,
                                                     const std::string& hex_file,
                                                     std::string& error) {
  avr_global_logger_set(Quiet);
  auto sim = std::make_unique<SimAvr>();
  sim->avr = MakeQuietly(std::string(target.mcu));
  if (!sim->avr) {
    error = "simavr has no model of the " + std::string(target.mcu);
    return nullptr;
  }
  sim->avr->frequency = target.frequency;
  sim->avr->sleep = NoWait;
  sim->avr->log = 0;

  ihex_chunk_p chunks = nullptr;
  const int count = read_ihex_chunks(hex_file.c_str(), &chunks);
  if (count <= 0) {
    error = "cannot read the HEX file " + hex_file;
    return nullptr;
  }
  for (int i = 0; i < count; ++i) {
    avr_loadcode(sim->avr, chunks[i].data, chunks[i].size, chunks[i].baseaddr);
  }
  free_ihex_chunks(chunks);

  uint32_t flags = 0;
  avr_ioctl(sim->avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
  flags &= ~AVR_UART_FLAG_STDIO;
  avr_ioctl(sim->avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
  sim->receiver = avr_io_getirq(sim->avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 0);

  std::unique_ptr<SimulatedBoard> board(new SimulatedBoard(std::move(sim), target.frequency));
  avr_irq_register_notify(
      avr_io_getirq(board->avr_->avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT), ByteSent,
      board.get());
  board->SetReceiverOutput(true);
  return board;
}

SimulatedBoard::SimulatedBoard(std::unique_ptr<SimAvr> avr, uint32_t frequency)
    : avr_(std::move(avr)), frequency_(frequency) {}

SimulatedBoard::~SimulatedBoard() = default;

uint64_t SimulatedBoard::cycle() const { return avr_->avr->cycle; }

void SimulatedBoard::SetReceiverOutput(bool high) { avr_raise_irq(avr_->receiver, high ? 1 : 0); }

void SimulatedBoard::RunUntil(uint64_t cycle) {
  avr_t* avr = avr_->avr;
  if (cycle <= avr->cycle) return;
  avr_cycle_timer_register(avr, cycle - avr->cycle, WakeUp, nullptr);
  while (avr->cycle < cycle) {
    if (span_) {
      const uint32_t word = avr->pc / 2;
      if (word == span_->first) span_start_ = avr->cycle;
      if (word == span_->second && span_start_) {
        longest_span_ = std::max(longest_span_, avr->cycle - *span_start_);
        span_start_.reset();
      }
    }
    const int state = avr_run(avr);
    if (state == cpu_Done || state == cpu_Crashed) break;
  }
}

std::vector<UartByte> SimulatedBoard::TakeUartBytes() {
  std::vector<UartByte> taken;
  taken.swap(sent_);
  return taken;
}

bool SimulatedBoard::LedOn() const {
  avr_ioport_state_t state{};
  avr_ioctl(avr_->avr, AVR_IOCTL_IOPORT_GETSTATE('B'), &state);
  return (state.port >> 5 & 1) != 0 && (state.ddr >> 5 & 1) != 0;
}

void SimulatedBoard::MeasureSpan(uint32_t from, uint32_t to) {
  span_ = {from, to};
  span_start_.reset();
  longest_span_ = 0;
}

void SimulatedBoard::ByteSent(avr_irq_t*, uint32_t value, void* board) {
  auto* self = static_cast<SimulatedBoard*>(board);
  self->sent_.push_back({static_cast<uint8_t>(value), self->cycle()});
}

uint64_t PlaySignal(SimulatedBoard& board, std::span<const uint64_t> durations) {
  uint64_t at = board.cycle();
  bool mark = true;
  for (const uint64_t duration : durations) {
    board.SetReceiverOutput(!mark);
    at += duration;
    board.RunUntil(at);
    mark = !mark;
  }
  board.SetReceiverOutput(true);
  return at;
}

std::vector<uint8_t> MeasureCounts(SimulatedBoard& board, std::span<const uint16_t> counts) {
  std::vector<uint64_t> durations;
  const auto play = [&] {
    PlaySignal(board, durations);
    durations.clear();
  };
  for (const uint16_t count : counts) {
    if (IsRestartValue(count)) {
      play();
      // The middle of the idle unit, so that the board measures the same.
      const int64_t idle =
          std::max<int64_t>((count & 0xFF) * kCountsPerIdleUnit + 128, kIdleThresholdCounts + 128);
      board.RunUntil(board.cycle() + CyclesOfCounts(board, idle));
    } else {
      durations.push_back(CyclesOfCounts(board, count));
    }
  }
  play();
  // Each pair takes about 0.6 ms on the line.
  board.RunUntil(board.cycle() +
                 CyclesOfCounts(board, 20 * static_cast<int64_t>(counts.size()) + 300));
  std::vector<uint8_t> bytes;
  for (const UartByte& byte : board.TakeUartBytes()) bytes.push_back(byte.value);
  return bytes;
}
