// Flipper Zero infrared files: a header, then signals of "key: value" lines.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "formats/format_files.h"
#include "remotes/encoders.h"

namespace formats {
namespace {

// A parsed signal's frame from the file's address and command, or nothing
// when they are out of the protocol's range.
using FrameOf = std::optional<remotes::Frame> (*)(remotes::Protocol, uint32_t, uint32_t);

std::optional<remotes::Frame> Plain(remotes::Protocol protocol, uint32_t address,
                                    uint32_t command) {
  const remotes::ProtocolInfo& info = remotes::InfoOf(protocol);
  if (address > info.max_address || command > info.max_command) return std::nullopt;
  return remotes::Frame{protocol, address, command};
}

// RC5 without the X: six command bits.
std::optional<remotes::Frame> Rc5(remotes::Protocol protocol, uint32_t address, uint32_t command) {
  if (command > 0x3F) return std::nullopt;
  return Plain(protocol, address, command);
}

// Flipper's Kaseikyo address holds genre 1 and 2 in its low nibbles, the
// vendor in the two bytes above and the 2-bit id in the top byte; its
// command is 10 bits of data. In the frame, after the vendor and its parity,
// come genre 1, genre 2, the data and the id.
std::optional<remotes::Frame> Kaseikyo(remotes::Protocol protocol, uint32_t address,
                                       uint32_t command) {
  if (address > 0x03FFFFFF || command > 0x3FF) return std::nullopt;
  const uint32_t genre1 = address >> 4 & 0xF;
  const uint32_t genre2 = address & 0xF;
  const uint32_t id = address >> 24 & 0x3;
  remotes::Frame frame{protocol, genre1 | genre2 << 4 | (command & 0xF) << 8,
                       (command >> 4) | id << 6};
  frame.vendor = address >> 8 & 0xFFFF;
  return frame;
}

struct ParsedProtocol {
  std::string_view name;  // as the file names it
  remotes::Protocol protocol;
  FrameOf frame;
};

// The parsed protocols that the encoders can build; RC5X is RC5 with the
// seventh command bit, which the encoder takes as well.
constexpr std::array<ParsedProtocol, 13> kParsedProtocols{{
    {"NEC", remotes::Protocol::kNec, Plain},
    {"NECext", remotes::Protocol::kNecExtended, Plain},
    {"NEC42", remotes::Protocol::kNec42, Plain},
    {"NEC42ext", remotes::Protocol::kNec42Extended, Plain},
    {"Samsung32", remotes::Protocol::kSamsung32, Plain},
    {"SIRC", remotes::Protocol::kSirc12, Plain},
    {"SIRC15", remotes::Protocol::kSirc15, Plain},
    {"SIRC20", remotes::Protocol::kSirc20, Plain},
    {"RC5", remotes::Protocol::kRc5, Rc5},
    {"RC5X", remotes::Protocol::kRc5, Plain},
    {"RC6", remotes::Protocol::kRc6, Plain},
    {"Kaseikyo", remotes::Protocol::kKaseikyo, Kaseikyo},
    {"RCA", remotes::Protocol::kRca, Plain},
}};

bool IsHeader(const Line& line) {
  return line.words.size() == 4 && line.words[0] == "Filetype:" && line.words[1] == "IR" &&
         (line.words[2] == "signals" || line.words[2] == "library") && line.words[3] == "file";
}

std::string Rest(const Line& line) {
  std::string rest;
  for (size_t i = 1; i < line.words.size(); ++i)
    rest += (i > 1 ? " " : "") + std::string(line.words[i]);
  return rest;
}

// A signal as its lines give it, before it is turned into durations.
struct FlipperSignal {
  std::string name;
  int line = 0;
  std::string type;
  int type_line = 0;
  std::string protocol;
  std::optional<Line> address;
  std::optional<Line> command;
  std::vector<TimedDuration> data;
  std::optional<uint32_t> carrier_hz;
};

// "address: 07 00 00 00": four bytes in hex, least significant first.
std::optional<uint32_t> Bytes(const Line& line, Failure& failure) {
  uint32_t value = 0;
  bool good = line.words.size() == 5;
  for (size_t i = 1; good && i < line.words.size(); ++i) {
    const std::string_view byte = line.words[i];
    good = byte.size() == 2 && std::isxdigit(static_cast<unsigned char>(byte[0])) &&
           std::isxdigit(static_cast<unsigned char>(byte[1]));
    if (good)
      value |= static_cast<uint32_t>(std::stoul(std::string(byte), nullptr, 16)) << (8 * (i - 1));
  }
  if (!good) {
    failure.At(line.number, std::string(line.words[0]) + " wants four bytes in hex, as in '" +
                                std::string(line.words[0]) + " 07 00 00 00'");
    return std::nullopt;
  }
  return value;
}

// "frequency: 38000": the carrier in hertz; nothing when it is not a number.
std::optional<uint32_t> Frequency(const Line& line) {
  const std::optional<uint64_t> hertz =
      line.words.size() == 2 ? Unsigned(line.words[1]) : std::nullopt;
  if (!hertz || *hertz == 0 || *hertz > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(*hertz);
}

void ReadData(const Line& line, FlipperSignal& signal, Failure& failure) {
  for (size_t i = 1; i < line.words.size() && !failure.Failed(); ++i) {
    const std::optional<uint64_t> micros = Unsigned(line.words[i]);
    if (!micros) {
      failure.At(line.number, Quoted(line.words[i]) + " is not a number of microseconds");
    } else {
      signal.data.push_back({FromMicros(*micros), line.number});
    }
  }
}

std::optional<std::vector<TimedDuration>> Encoded(const FlipperSignal& signal, Failure& failure) {
  const auto known =
      std::find_if(kParsedProtocols.begin(), kParsedProtocols.end(),
                   [&](const ParsedProtocol& p) { return p.name == signal.protocol; });
  if (known == kParsedProtocols.end()) return std::nullopt;
  if (!signal.address || !signal.command) {
    failure.At(signal.line,
               "parsed signal " + Quoted(signal.name) + " wants an address and a command");
    return std::vector<TimedDuration>{};
  }
  const std::optional<uint32_t> address = Bytes(*signal.address, failure);
  const std::optional<uint32_t> command = Bytes(*signal.command, failure);
  if (!address || !command) return std::vector<TimedDuration>{};
  const std::optional<remotes::Frame> frame = known->frame(known->protocol, *address, *command);
  if (!frame) {
    failure.At(signal.address->number,
               "address or command out of range for " + std::string(known->name));
    return std::vector<TimedDuration>{};
  }
  std::vector<TimedDuration> durations;
  for (const remotes::Nanos length : remotes::EncodeFrame(*frame)) {
    durations.push_back({length, signal.line});
  }
  return durations;
}

void Finish(FlipperSignal& signal, const TakeSignal& take, Failure& failure,
            std::vector<LeftOut>& left_out) {
  if (signal.name.empty()) return;
  if (signal.type == "raw") {
    take({signal.name, signal.line, std::move(signal.data), signal.carrier_hz});
  } else if (signal.type == "parsed") {
    std::optional<std::vector<TimedDuration>> durations = Encoded(signal, failure);
    if (durations) {
      take({signal.name, signal.line, std::move(*durations), std::nullopt});
    } else {
      left_out.push_back({signal.name, signal.protocol});
    }
  } else {
    failure.At(signal.type_line ? signal.type_line : signal.line,
               "signal " + Quoted(signal.name) + " wants 'type: raw' or 'type: parsed'");
  }
  signal = FlipperSignal{};
}

}  // namespace

bool LooksLikeFlipper(std::string_view text) {
  LineReader lines(text, false, 5);
  const Line* first = lines.Next();
  return first != nullptr && IsHeader(*first);
}

void ReadFlipper(std::string_view text, Failure& failure, std::vector<LeftOut>& left_out,
                 const TakeSignal& take) {
  LineReader lines(text, false);
  const Line* header = lines.Next();
  if (header == nullptr || !IsHeader(*header)) {
    failure.At(header ? header->number : 1,
               "a Flipper Zero file starts with 'Filetype: IR signals file'");
    return;
  }
  FlipperSignal signal;
  while (const Line* next = lines.Next()) {
    const Line& line = *next;
    const std::string_view key = line.words[0];
    if (key == "name:") {
      Finish(signal, take, failure, left_out);
      signal.name = Rest(line);
      signal.line = line.number;
    } else if (key == "Version:" && signal.name.empty()) {
      continue;
    } else if (signal.name.empty()) {
      failure.At(line.number, "expected 'name:' to start a signal");
    } else if (key == "type:") {
      signal.type = Rest(line);
      signal.type_line = line.number;
    } else if (key == "protocol:") {
      signal.protocol = Rest(line);
    } else if (key == "address:") {
      signal.address = line;
    } else if (key == "command:") {
      signal.command = line;
    } else if (key == "data:") {
      ReadData(line, signal, failure);
    } else if (key == "frequency:") {
      signal.carrier_hz = Frequency(line);
    } else if (key != "duty_cycle:") {
      failure.At(line.number, Quoted(key) + " is not a key of a Flipper Zero infrared signal");
    }
    if (failure.Failed()) return;
  }
  Finish(signal, take, failure, left_out);
}

namespace {

// Each transmission a raw signal of its own; one longer than a Flipper
// signal holds is split into several, each ending with a mark, and the space
// between two of them is left out.
class FlipperWriter : public FormatWriter {
 public:
  explicit FlipperWriter(uint32_t carrier_hz) : carrier_hz_(carrier_hz) {}

  size_t FewestBytesPerCount() const override { return 2; }  // "1 "

  void Add(const Transmission& t, std::optional<int64_t>, size_t number, std::string& text,
           WriteResult& result) override {
    if (text.empty()) text = "Filetype: IR signals file\nVersion: 1\n";
    const std::string name = SignalName(t, number);
    if (t.counts.size() <= kMostTimings) {
      AddSignal(name, t.counts, text);
      return;
    }
    size_t part = 0;
    for (size_t at = 0; at < t.counts.size(); at += kPartTimings + 1) {
      const size_t length = std::min(kPartTimings, t.counts.size() - at);
      AddSignal(name + "_part_" + std::to_string(++part), t.counts.subspan(at, length), text);
    }
    result.notes.push_back("transmission " + std::to_string(number) + " has " +
                           std::to_string(t.counts.size()) + " timings, more than the " +
                           std::to_string(kMostTimings) + " of a Flipper signal: written as " +
                           std::to_string(part) + " signals, without the spaces between them");
  }

 private:
  // A Flipper raw signal holds at most 1024 timings; a part ends with a mark.
  static constexpr size_t kMostTimings = 1024;
  static constexpr size_t kPartTimings = kMostTimings - 1;

  void AddSignal(const std::string& name, std::span<const uint16_t> counts, std::string& text) {
    text += "# \nname: " + name + "\ntype: raw\nfrequency: " + std::to_string(carrier_hz_) +
            "\nduty_cycle: 0.330000\ndata:";
    for (const uint16_t count : counts) {
      text += ' ';
      text += std::to_string(WholeMicros(count));
    }
    text += '\n';
  }

  uint32_t carrier_hz_;
};

}  // namespace

std::unique_ptr<FormatWriter> NewFlipperWriter(uint32_t carrier_hz) {
  return std::make_unique<FlipperWriter>(carrier_hz);
}

std::string WriteFlipper(std::span<const Transmission> transmissions, uint32_t carrier_hz) {
  return WriteCapture(transmissions, carrier_hz, CaptureFormat::kFlipper).text;
}

}  // namespace formats
