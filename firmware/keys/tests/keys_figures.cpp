// Prints the key decoder's figures for a 44-key NEC remote on the ATmega8 at
// 8 MHz, in assembler and in C: flash and RAM of the decoder and of each key,
// the cycles of the capture interrupt and of the longest poll (the one that
// matches a duration), the longest time from a frame's last mark to its
// byte, and the largest jitter and clock error at which every key is still
// named right (marks stretched by 150 us throughout), the remote learned by
// irlearn from its exact timings and through the same receiver.
// Usage: build/bench/keys_figures
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "keys/keys_files.h"
#include "support/keys_session.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

const std::vector<TestRemote>& Remotes() {
  static const std::vector<TestRemote> remotes = TestRemotes();
  return remotes;
}

const TestRemote& Nec() { return Remotes()[0]; }
const protocol::BoardTarget& Atmega8() { return protocol::kBoardTargets[0]; }

std::string Output(const std::string& command) {
  std::string output;
  RunCommand(command, output);
  return output;
}

// A label's value in avra's map file (a flash word, or a RAM address).
uint32_t LabelValue(const fs::path& map_file, const std::string& label) {
  std::ifstream map(map_file);
  std::string line;
  while (std::getline(map, line)) {
    std::istringstream fields(line);
    std::string name;
    std::string kind;
    std::string hex;
    if (fields >> name >> kind >> hex && name == label) {
      return static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    }
  }
  std::fprintf(stderr, "no label %s in %s\n", label.c_str(), map_file.c_str());
  return 0;
}

// The instruction of a line of avr-objdump's disassembly: its third field.
std::string Mnemonic(const std::string& line) {
  std::istringstream fields(line);
  std::string field;
  for (int i = 0; i < 3 && std::getline(fields, field, '\t'); ++i) {
  }
  return field.substr(0, field.find_first_of(" \t"));
}

// The start of a function and its last return, in flash words, from the
// disassembly of the C demo.
std::pair<uint32_t, uint32_t> FunctionSpan(const fs::path& elf, const std::string& function,
                                           const std::string& last) {
  std::istringstream lines(Output(std::string(KEYS_AVR_OBJDUMP) + " -d '" + elf.string() + "'"));
  std::pair<uint32_t, uint32_t> span{0, 0};
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<" + function + ">:") != std::string::npos) {
      span.first = static_cast<uint32_t>(std::stoul(line, nullptr, 16) / 2);
      inside = true;
    } else if (inside && line.find(">:") != std::string::npos) {
      break;
    } else if (inside && Mnemonic(line) == last) {
      span.second = static_cast<uint32_t>(std::stoul(line, nullptr, 16) / 2);
    }
  }
  return span;
}

// Bytes of flash of the sections of an object file, by name.
size_t SectionBytes(const std::string& sizes, const std::string& section) {
  std::istringstream lines(sizes);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name;
    size_t bytes = 0;
    if (fields >> name >> bytes && name == section) return bytes;
  }
  return 0;
}

size_t TableBytes(const keys::LearnedRemote& remote) {
  const keys::KeyTables tables = keys::BuildKeyTables(remote);
  size_t bytes = remote.tokens.size() * 4;
  for (const auto* records : {&tables.keys, &tables.repeats, &tables.masks}) {
    for (const keys::TableRecord& record : *records) bytes += record.bytes.size();
  }
  return bytes;
}

void PrintFlashAndRam() {
  const keys::LearnedRemote remote = Learn(Nec());
  const size_t table = TableBytes(remote);
  const std::vector<keys::TableRecord> records = keys::BuildKeyTables(remote).keys;
  size_t later = 0;
  for (size_t i = 1; i + 1 < records.size(); ++i) later += records[i].bytes.size();
  std::printf(
      "44-key NEC remote on the ATmega8: tables %zu bytes (the first key %zu, each other key %.1f, "
      "tokens and repeat frame %zu)\n",
      table, records[0].bytes.size(), static_cast<double>(later) / (records.size() - 2),
      table - later - records[0].bytes.size());
  ScratchFolder folder;
  BuildDemo(Language::kAssembler, Atmega8(), remote, folder.path());
  const fs::path map = folder.path() / "demo.map";
  const uint32_t code_words = LabelValue(map, "reset") - LabelValue(map, "ir_init");
  const uint32_t ram = LabelValue(map, "ir_event_count") + 1 - LabelValue(map, "ir_queue");
  std::printf("  assembler: decoder %u bytes + tables = %zu bytes of flash; RAM %u bytes\n",
              code_words * 2, code_words * 2 + table, ram);
  const std::string sizes =
      Output("cd '" + folder.path().string() + "' && " + KEYS_AVR_GCC +
             " -std=c99 -Os -mmcu=atmega8 -DF_CPU=8000000UL -I . -c '" KEYS_DECODER_SOURCE_DIR
             "/ir_decoder.c' -o decoder.o && " +
             KEYS_AVR_SIZE + " -A decoder.o");
  const size_t code = SectionBytes(sizes, ".text") + SectionBytes(sizes, ".data");
  std::printf("  C: decoder %zu bytes + tables = %zu bytes of flash; RAM %zu bytes\n", code,
              code + SectionBytes(sizes, ".progmem.data"),
              SectionBytes(sizes, ".bss") + SectionBytes(sizes, ".data"));
  std::printf("  RAM a key: 3 bits (its frame, its alternate frame, a repeat frame)\n");
}

const Reception kRough{microseconds(100), microseconds(150), 0.0};

// Every key of the NEC remote once, every fourth held.
std::vector<Press> NecPresses() {
  std::vector<Press> presses;
  for (size_t key = 0; key < Nec().keys.size(); ++key) {
    presses.push_back({0, key, key % 4 == 0 ? std::chrono::milliseconds(500) : Nanos{}});
  }
  return presses;
}

// The longest time from a frame's end to its byte, in ms.
double LongestNaming(const SessionResult& session) {
  double longest = 0;
  for (size_t i = 0; i < session.sent.size() && i < session.expected.size(); ++i) {
    if (session.expected[i].value == '-') continue;
    const double at = static_cast<double>(session.sent[i].cycle) / session.frequency;
    longest = std::max(longest, (at - session.expected[i].earliest.count() / 1e9) * 1000);
  }
  return longest;
}

// The spans to measure: the capture interrupt, and a whole poll.
struct Spans {
  std::pair<uint32_t, uint32_t> capture;
  std::pair<uint32_t, uint32_t> poll;
};

Spans SpansOf(Language language, const fs::path& folder) {
  if (language == Language::kAssembler) {
    const fs::path map = folder / "demo.map";
    return {{LabelValue(map, "ir_capture_isr"), LabelValue(map, "ir_poll") - 1},
            {LabelValue(map, "ir_poll"), LabelValue(map, "ir_poll_done")}};
  }
  const fs::path elf = folder / "demo.elf";
  return {FunctionSpan(elf, "__vector_5", "reti"), FunctionSpan(elf, "ir_decoder_poll", "ret")};
}

void PrintTiming(Language language) {
  uint64_t capture = 0;
  uint64_t poll = 0;
  SessionResult session;
  for (const bool measure_capture : {true, false}) {
    SimulatedBoard* measured = nullptr;
    session = RunSession(language, Atmega8(), Learn(Nec()), Remotes(), 0, NecPresses(), kRough, 3,
                         [&](SimulatedBoard& board, const fs::path& folder) {
                           const Spans spans = SpansOf(language, folder);
                           const auto span = measure_capture ? spans.capture : spans.poll;
                           board.MeasureSpan(span.first, span.second);
                           measured = &board;
                         });
    (measure_capture ? capture : poll) = measured ? measured->LongestSpan() : 0;
  }
  std::printf(
      "  %s: capture interrupt %llu cycles, longest poll %llu cycles (%.0f us), "
      "frame's end to its byte at most %.2f ms%s\n",
      NameOf(language), static_cast<unsigned long long>(capture),
      static_cast<unsigned long long>(poll), poll / 8.0, LongestNaming(session),
      session.difference.empty() ? "" : (" -- " + session.difference).c_str());
}

bool AllNamed(Language language, const keys::LearnedRemote& remote, const Reception& reception) {
  return RunSession(language, Atmega8(), remote, Remotes(), 0, NecPresses(), reception, 11)
      .difference.empty();
}

void PrintLimits(Language language, const keys::LearnedRemote& remote, const char* learned) {
  Reception reception = kRough;
  int jitter = 100;
  while (jitter < 400) {
    reception.jitter = microseconds(jitter + 25);
    if (!AllNamed(language, remote, reception)) break;
    jitter += 25;
  }
  reception = kRough;
  double clock = 2.0;
  while (clock < 20) {
    reception.clock_error = (clock + 0.5) / 100;
    if (!AllNamed(language, remote, reception)) break;
    reception.clock_error = -(clock + 0.5) / 100;
    if (!AllNamed(language, remote, reception)) break;
    clock += 0.5;
  }
  std::printf(
      "  %s, learned %s: every key named with jitter up to +-%d us, and with the clock "
      "off by up to +-%.1f %% (jitter +-100 us)\n",
      NameOf(language), learned, jitter, clock);
}

}  // namespace

int main() {
  PrintFlashAndRam();
  std::printf("Timing at 8 MHz, jitter +-100 us, marks stretched by 150 us:\n");
  for (const Language language : {Language::kAssembler, Language::kC}) PrintTiming(language);
  std::printf("Limits, marks stretched by 150 us:\n");
  std::mt19937 random(5);
  const keys::LearnedRemote exact = Learn(Nec());
  const keys::LearnedRemote received = Learn(
      Nec(), [&](const std::vector<Nanos>& frame) { return Received(frame, kRough, random); });
  for (const Language language : {Language::kAssembler, Language::kC}) {
    PrintLimits(language, exact, "from its exact timings");
    PrintLimits(language, received, "through the same receiver");
  }
}
