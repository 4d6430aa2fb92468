// Flipper Zero infrared files: a header, then signals of "key: value" lines.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "formats/format_files.h"
#include "remotes/encoders.h"

namespace formats {
namespace {

struct ParsedProtocol {
  std::string_view name;  // as the file names it
  remotes::Protocol protocol;
};

// The parsed protocols that the encoders can build; RC5X is RC5 with the
// seventh command bit, which the encoder takes as well.
constexpr std::array<ParsedProtocol, 9> kParsedProtocols{{
    {"NEC", remotes::Protocol::kNec},
    {"NECext", remotes::Protocol::kNecExtended},
    {"Samsung32", remotes::Protocol::kSamsung32},
    {"SIRC", remotes::Protocol::kSirc12},
    {"SIRC15", remotes::Protocol::kSirc15},
    {"SIRC20", remotes::Protocol::kSirc20},
    {"RC5", remotes::Protocol::kRc5},
    {"RC5X", remotes::Protocol::kRc5},
    {"RC6", remotes::Protocol::kRc6},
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
  const remotes::ProtocolInfo& info = remotes::InfoOf(known->protocol);
  const uint32_t max_command = known->name == "RC5" ? 0x3F : info.max_command;
  if (*address > info.max_address || *command > max_command) {
    failure.At(signal.address->number,
               "address or command out of range for " + std::string(known->name));
    return std::vector<TimedDuration>{};
  }
  std::vector<TimedDuration> durations;
  for (const remotes::Nanos length : remotes::EncodeFrame({known->protocol, *address, *command})) {
    durations.push_back({length, signal.line});
  }
  return durations;
}

void Finish(FlipperSignal& signal, std::vector<TimedSignal>& signals, Failure& failure,
            std::vector<std::string>& notes) {
  if (signal.name.empty()) return;
  if (signal.type == "raw") {
    signals.push_back({signal.name, signal.line, signal.data});
  } else if (signal.type == "parsed") {
    std::optional<std::vector<TimedDuration>> durations = Encoded(signal, failure);
    if (durations) {
      signals.push_back({signal.name, signal.line, std::move(*durations)});
    } else {
      notes.push_back("left out " + Quoted(signal.name) + ": irsim cannot encode protocol " +
                      Quoted(signal.protocol));
    }
  } else {
    failure.At(signal.type_line ? signal.type_line : signal.line,
               "signal " + Quoted(signal.name) + " wants 'type: raw' or 'type: parsed'");
  }
  signal = FlipperSignal{};
}

}  // namespace

bool LooksLikeFlipper(const std::vector<Line>& lines) {
  return !lines.empty() && IsHeader(lines[0]);
}

std::vector<TimedSignal> ReadFlipper(const std::vector<Line>& lines, Failure& failure,
                                     std::vector<std::string>& notes) {
  std::vector<TimedSignal> signals;
  if (!LooksLikeFlipper(lines)) {
    failure.At(lines.empty() ? 1 : lines[0].number,
               "a Flipper Zero file starts with 'Filetype: IR signals file'");
    return signals;
  }
  FlipperSignal signal;
  for (size_t i = 1; i < lines.size() && !failure.Failed(); ++i) {
    const Line& line = lines[i];
    const std::string_view key = line.words[0];
    if (key == "name:") {
      Finish(signal, signals, failure, notes);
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
    } else if (key != "frequency:" && key != "duty_cycle:") {
      failure.At(line.number, Quoted(key) + " is not a key of a Flipper Zero infrared signal");
    }
  }
  if (!failure.Failed()) Finish(signal, signals, failure, notes);
  return signals;
}

std::string WriteFlipper(std::span<const Transmission> transmissions, uint32_t carrier_hz) {
  std::string text = "Filetype: IR signals file\nVersion: 1\n";
  for (size_t i = 0; i < transmissions.size(); ++i) {
    text += "# \nname: " + SignalName(transmissions, i) +
            "\ntype: raw\nfrequency: " + std::to_string(carrier_hz) +
            "\nduty_cycle: 0.330000\ndata:";
    for (const uint16_t count : transmissions[i].counts) {
      text += " " + std::to_string(WholeMicros(count));
    }
    text += "\n";
  }
  return text;
}

}  // namespace formats
