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
#include <avr_timer.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_hex.h>
#include <sim_interrupts.h>
#include <sim_io.h>
}

#include "protocol/line_protocol.h"

// simavr's chip with what the board adds to it: the receiver that drives
// ICP1, the end of the present run, and the corrections of simavr's timing.
struct SimAvr {
  avr_t* avr = nullptr;
  avr_irq_t* receiver = nullptr;
  uint64_t run_end = 0;
  avr_uart_t* uart = nullptr;
  // On the ATmega8 UCSRC shares its address with UBRRH: the last values
  // written there with URSEL set (UCSRC) and clear (UBRRH).
  uint8_t shared_ucsrc = 0x86;
  uint8_t shared_ubrrh = 0;
  avr_timer_t* timer1 = nullptr;
  avr_io_write_t timer_flags_write = nullptr;
  void* timer_flags_param = nullptr;
  // Timer 1's TEMP register, which the chip shares between the high bytes of
  // its 16-bit registers.
  uint8_t timer_temp = 0;
  ~SimAvr() {
    if (avr) {
      avr_terminate(avr);
      std::free(avr);
    }
  }
};

namespace {

// simavr's notes on the chip models it builds are not for our users.
void Quiet(avr_t*, int, const char*, va_list) {}

// A cycle timer at the end of a run, so that simavr runs no batch of
// instructions past it.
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

SimAvr* BoardOf(avr_t* avr) { return static_cast<SimAvr*>(avr->custom.data); }

// simavr sleeps up to its next timer, even past the one that ends the run;
// the sleep ends at the end of the run instead, where a pin may change.
// (simavr adds 1 + how_long to the cycle after this call; there is no real
// time to wait for.)
void SleepToRunEnd(avr_t* avr, avr_cycle_count_t how_long) {
  const uint64_t wake = std::max(BoardOf(avr)->run_end, avr->cycle + 1);
  if (avr->cycle + 1 + how_long > wake) avr->cycle = wake - 1 - how_long;
}

template <typename Module>
Module* FindModule(avr_t* avr, std::string_view kind, char name) {
  for (avr_io_t* io = avr->io_port; io; io = io->next) {
    if (io->kind && io->kind == kind && reinterpret_cast<Module*>(io)->name == name) {
      return reinterpret_cast<Module*>(io);
    }
  }
  return nullptr;
}

uint8_t DataByte(avr_t* avr, avr_io_addr_t address) { return address ? avr->data[address] : 0; }

// simavr counts 11 bits a byte on the ATmega328P (a parity bit that 8N1
// has not) and 8 on the ATmega8 (it reads UBRRH as UCSRC): the UART sends
// here at the rate of the line that its registers set, one start bit, the
// data bits, the parity bit if any and the stop bits. Called after each
// write to one of them.
void PaceUart(avr_irq_t* irq, uint32_t value, void* param) {
  auto* sim = static_cast<SimAvr*>(param);
  avr_t* avr = sim->avr;
  avr_uart_t* uart = sim->uart;
  const bool shared = uart->r_ucsrc == uart->ubrrh.reg;
  if (shared && irq == avr_iomem_getirq(avr, uart->r_ucsrc, nullptr, AVR_IOMEM_IRQ_ALL)) {
    ((value & 0x80) ? sim->shared_ucsrc : sim->shared_ubrrh) = static_cast<uint8_t>(value);
  }
  const uint8_t ucsrc = shared ? sim->shared_ucsrc : DataByte(avr, uart->r_ucsrc);
  const uint8_t ubrrh = shared ? sim->shared_ubrrh : DataByte(avr, uart->ubrrh.reg);
  const uint32_t ubrr = DataByte(avr, uart->ubrrl.reg) | (ubrrh & 0x0F) << 8;
  const uint32_t size_bits = (ucsrc >> 1 & 3) | (avr_regbit_get(avr, uart->ucsz2) << 2);
  const uint32_t data_bits = size_bits >= 4 ? (size_bits == 7 ? 9 : 8) : 5 + size_bits;
  const uint32_t parity_bits = (ucsrc >> 5 & 1);
  const uint32_t stop_bits = 1 + (ucsrc >> 3 & 1);
  const uint32_t cycles_per_bit = (avr_regbit_get(avr, uart->u2x) ? 8 : 16) * (ubrr + 1);
  uart->cycles_per_byte = cycles_per_bit * (1 + data_bits + parity_bits + stop_bits);
  // UDRE stands while the transmit buffer is empty; simavr clears it with
  // TXEN and raises it only after a byte, so a transmitter switched off and
  // on again would never take a byte.
  if (avr_regbit_get(avr, uart->txen) && uart->tx_cnt == 0 &&
      !avr_regbit_get(avr, uart->udrc.raised)) {
    avr_raise_interrupt(avr, &uart->udrc);
  }
}

void WatchUartRegisters(SimAvr& sim) {
  sim.uart = FindModule<avr_uart_t>(sim.avr, "uart", '0');
  if (!sim.uart) return;
  const avr_uart_t& uart = *sim.uart;
  const std::array<uint32_t, 5> registers{uart.r_ucsra, uart.r_ucsrc, uart.ubrrl.reg,
                                          uart.ubrrh.reg, uart.ucsz2.reg};
  for (const uint32_t address : registers) {
    if (address) {
      avr_irq_register_notify(avr_iomem_getirq(sim.avr, static_cast<avr_io_addr_t>(address),
                                               nullptr, AVR_IOMEM_IRQ_ALL),
                              PaceUart, &sim);
    }
  }
}

// simavr loses a pending flag of timer 1 (an overflow, a capture) when the
// firmware clears another flag of the same register; the chip keeps it.
// Whatever simavr drops here without a 1 written to it is raised again.
void WriteTimerFlags(avr_t* avr, avr_io_addr_t address, uint8_t value, void* param) {
  auto* sim = static_cast<SimAvr*>(param);
  avr_timer_t* timer = sim->timer1;
  std::array<avr_int_vector_t*, 2 + AVR_TIMER_COMP_COUNT> vectors{&timer->overflow, &timer->icr};
  for (int i = 0; i < AVR_TIMER_COMP_COUNT; ++i) vectors[2 + i] = &timer->comp[i].interrupt;
  std::array<bool, vectors.size()> pending{};
  for (size_t i = 0; i < vectors.size(); ++i) {
    pending[i] = vectors[i]->raised.reg == address && avr_regbit_get(avr, vectors[i]->raised);
  }
  sim->timer_flags_write(avr, address, value, sim->timer_flags_param);
  for (size_t i = 0; i < vectors.size(); ++i) {
    avr_int_vector_t& vector = *vectors[i];
    const bool cleared = (value >> vector.raised.bit & 1) != 0;
    if (pending[i] && !cleared &&
        (!avr_regbit_get(avr, vector.raised) || !avr_is_interrupt_pending(avr, &vector))) {
      avr_raise_interrupt(avr, &vector);
    }
  }
}

void KeepTimerOverflows(SimAvr& sim) {
  sim.timer1 = FindModule<avr_timer_t>(sim.avr, "timer", '1');
  if (!sim.timer1) return;
  auto& handler = sim.avr->io[AVR_DATA_TO_IO(sim.timer1->overflow.raised.reg)].w;
  sim.timer_flags_write = handler.c;
  sim.timer_flags_param = handler.param;
  handler.c = WriteTimerFlags;
  handler.param = &sim;
}

// The chip reads a 16-bit register of timer 1 low byte first: that read
// latches the high byte into TEMP, and reading the high byte gives TEMP; a
// write to a high byte goes to TEMP too. simavr reads and writes each byte
// as it stands, so a wrong order would go unseen.
uint8_t ReadCaptureLow(avr_t* avr, avr_io_addr_t address, void* param) {
  auto* sim = static_cast<SimAvr*>(param);
  sim->timer_temp = avr->data[sim->timer1->r_icrh];
  return avr->data[address];
}

uint8_t ReadCaptureHigh(avr_t*, avr_io_addr_t, void* param) {
  return static_cast<SimAvr*>(param)->timer_temp;
}

void WriteHighByte(avr_t* avr, avr_io_addr_t address, uint8_t value, void* param) {
  static_cast<SimAvr*>(param)->timer_temp = value;
  avr->data[address] = value;
}

void ShareTimerTemp(SimAvr& sim) {
  avr_timer_t* timer = sim.timer1;
  if (!timer || !timer->r_icrh) return;
  auto& low = sim.avr->io[AVR_DATA_TO_IO(timer->r_icr)].r;
  auto& high = sim.avr->io[AVR_DATA_TO_IO(timer->r_icrh)].r;
  if (low.c || high.c) return;
  low = {&sim, ReadCaptureLow};
  high = {&sim, ReadCaptureHigh};
  for (const avr_timer_comp_t& comp : timer->comp) {
    // A compare unit the model lacks has no register: nothing to look up.
    if (!comp.r_ocrh) continue;
    auto& write = sim.avr->io[AVR_DATA_TO_IO(comp.r_ocrh)].w;
    if (!write.c) write = {&sim, WriteHighByte};
  }
}

uint64_t CyclesOfCounts(const SimulatedBoard& board, int64_t counts) {
  return static_cast<uint64_t>(counts) * protocol::kNanosecondsPerCount * board.frequency() /
         1'000'000'000;
}

}  // namespace

std::unique_ptr<SimulatedBoard> SimulatedBoard::Load(const protocol::BoardTarget& target,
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
  sim->avr->custom.data = sim.get();
  sim->avr->sleep = SleepToRunEnd;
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
  WatchUartRegisters(*sim);
  KeepTimerOverflows(*sim);
  ShareTimerTemp(*sim);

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

uint64_t SimulatedBoard::NextTimerOverflow() const {
  const avr_timer_t* timer = avr_->timer1;
  return timer && timer->tov_cycles ? timer->tov_base + timer->tov_cycles : 0;
}

// The receiver drives PB0 whatever the port's pull-up: simavr would
// otherwise raise the pin each time the firmware writes PORTB.
void SimulatedBoard::SetReceiverOutput(bool high) {
  avr_ioport_external_t drive{};
  drive.name = 'B';
  drive.mask = 1;
  drive.value = high ? 1 : 0;
  avr_ioctl(avr_->avr, AVR_IOCTL_IOPORT_SET_EXTERNAL('B'), &drive);
  avr_raise_irq(avr_->receiver, high ? 1 : 0);
}

void SimulatedBoard::RunUntil(uint64_t cycle) {
  avr_t* avr = avr_->avr;
  if (cycle <= avr->cycle) return;
  avr_->run_end = cycle;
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

uint8_t SimulatedBoard::ReadRegister(uint16_t address) const {
  avr_t* avr = avr_->avr;
  const auto& read = avr->io[AVR_DATA_TO_IO(address)].r;
  return read.c ? read.c(avr, address, read.param) : avr->data[address];
}

// As simavr's core writes: through the register's handler, then to those
// who watch it.
void SimulatedBoard::WriteRegister(uint16_t address, uint8_t value) {
  avr_t* avr = avr_->avr;
  const auto& slot = avr->io[AVR_DATA_TO_IO(address)];
  if (slot.w.c) {
    slot.w.c(avr, address, value, slot.w.param);
  } else {
    avr->data[address] = value;
  }
  if (slot.irq) avr_raise_irq(slot.irq + AVR_IOMEM_IRQ_ALL, value);
}

void SimulatedBoard::WriteProgramWord(uint32_t word, uint16_t value) {
  avr_->avr->flash[2 * word] = static_cast<uint8_t>(value);
  avr_->avr->flash[2 * word + 1] = static_cast<uint8_t>(value >> 8);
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
    if (protocol::IsRestartValue(count)) {
      play();
      // The middle of the idle unit, so that the board measures the same.
      const int64_t idle = std::max<int64_t>((count & 0xFF) * protocol::kCountsPerIdleUnit + 128,
                                             protocol::kIdleThresholdCounts + 128);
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
