// mode2's lines, as LIRC's tools print what a receiver timed:
//   pulse 9000
//   space 4500
//   timeout 125000
#include "formats/format_files.h"

namespace formats {
namespace {

void ReadPulseLine(const Line& line, MicrosReader& reader, Failure& failure) {
  const std::optional<uint64_t> micros =
      line.words.size() == 2 ? Unsigned(line.words[1]) : std::nullopt;
  const std::string_view word = line.words[0];
  // A missing number, an extra word and a number that Unsigned refuses all leave `micros` empty,
  // so they get the same message as an unknown first word.
  if (!micros || !IsPulseWord(word)) {
    failure.At(line.number, "expected 'pulse N', 'space N' or 'timeout N' in microseconds");
  } else if (word == "pulse") {
    reader.Mark(FromMicros(*micros), line.number);
  } else if (word == "space") {
    reader.Space(FromMicros(*micros), line.number);
  } else {
    reader.Timeout(FromMicros(*micros));
  }
}

class PulseWriter : public FormatWriter {
 public:
  void Add(const Transmission& t, std::optional<int64_t> pause, size_t, std::string& text,
           WriteResult&) override {
    // The choice of word carries the kind of pause: after "timeout" the reader gives back a
    // restart value, while "space" would become an ordinary duration within the stream.
    if (pause) text += (t.restart ? "timeout " : "space ") + std::to_string(*pause) + "\n";
    for (size_t k = 0; k < t.counts.size(); ++k) {
      // Counts alternate starting with a mark, so even positions are pulses.
      text += k % 2 ? "space " : "pulse ";
      text += std::to_string(WholeMicros(t.counts[k]));
      text += '\n';
    }
  }

  size_t FewestBytesPerCount() const override { return 8; }  // "pulse 1\n"
};

}  // namespace

bool IsPulseWord(std::string_view word) {
  return word == "pulse" || word == "space" || word == "timeout";
}

std::vector<uint16_t> ReadPulses(std::string_view text, Failure& failure) {
  MicrosReader reader(failure);
  LineReader lines(text, false);
  while (const Line* line = lines.Next()) {
    ReadPulseLine(*line, reader, failure);
    // Stops at the first bad line and drops what was read, so a caller never gets part of a
    // capture along with a failure.
    if (failure.Failed()) return {};
  }
  return reader.Counts();
}

std::unique_ptr<FormatWriter> NewPulseWriter() { return std::make_unique<PulseWriter>(); }

}  // namespace formats
