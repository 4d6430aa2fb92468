#pragma once

// The reader and the writer of each format, one file each. Readers of the
// formats that hold named signals read the whole file, handing each signal
// to `take` as it is read (Pronto's one code, named "", is returned); an
// error goes to `failure`. Writers get one transmission after
// the other from CaptureWriter.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/capture_writer.h"
#include "formats/line_reader.h"
#include "formats/micros_reader.h"

namespace formats {

// Timer counts, a restart value put first unless the data brings its own.
std::vector<uint16_t> ReadCounts(std::string_view text, Failure& failure);

// mode2's lines "pulse N", "space N" and "timeout N".
bool IsPulseWord(std::string_view word);
std::vector<uint16_t> ReadPulses(std::string_view text, Failure& failure);

// Signed microseconds, marks positive.
std::vector<uint16_t> ReadSigned(std::string_view text, Failure& failure);

// A signal of the file that gives no timings: a parsed signal of a protocol
// that cannot be encoded.
struct LeftOut {
  std::string name;
  std::string protocol;
};

// Flipper Zero: "name:" starts a signal; "type: raw" gives its "data:" in
// microseconds, "type: parsed" its protocol, address and command. Parsed
// signals of a coding that cannot be encoded are left out.
using TakeSignal = std::function<void(TimedSignal&&)>;
void ReadFlipper(std::string_view text, Failure& failure, std::vector<LeftOut>& left_out,
                 const TakeSignal& take);

// Pronto hex, learned form: 0000, the carrier's frequency word, the number
// of burst pairs of the once part and of the repeat part, then the pairs in
// carrier periods. Codes of other forms are refused.
std::vector<TimedSignal> ReadPronto(std::string_view text, Failure& failure);

// C arrays "type name[n] = { ... };" of microseconds, marks first; C
// comments anywhere. An array declared larger than its values is read with a
// note.
void ReadCArrays(std::string_view text, Failure& failure, std::vector<std::string>& notes,
                 const TakeSignal& take);

// LIRC: the codes of every "begin raw_codes" section, each "name" followed
// by microseconds, pulses first; the remote's frequency is their carrier.
void ReadLirc(std::string_view text, Failure& failure, const TakeSignal& take);
// A LIRC remote named `remote` with every transmission as a raw code, its
// gap the longest pause between two of them (100 ms when there is none).
std::string WriteLirc(std::span<const Transmission> transmissions, uint32_t carrier_hz,
                      std::string_view remote);

// A Flipper file of the transmissions, each a raw signal of its own.
std::string WriteFlipper(std::span<const Transmission> transmissions, uint32_t carrier_hz);

// Which of these formats the text is, if any.
bool LooksLikeFlipper(std::string_view text);
bool LooksLikeLirc(std::string_view text);
bool LooksLikePronto(std::string_view text);
bool LooksLikeCArray(std::string_view text);

// A count in whole microseconds, round(c x 32 - 3.2) but at least 1, which
// reads back as c.
int64_t WholeMicros(uint16_t count);

// The pause before a transmission: the gap that ended the one before, else
// the idle time of its own restart value, cut to 2 s; none when it has
// neither.
std::optional<int64_t> PauseBefore(std::optional<uint16_t> gap_before,
                                   std::optional<uint16_t> restart);

// A transmission's name in the formats that name their signals: its own, or
// one made of its place, "capture_1" on.
std::string SignalName(const Transmission& transmission, size_t number);

// The writer of one format. `pause` is the time before the transmission in
// whole microseconds, if any; `number` counts the transmissions from 1.
class FormatWriter {
 public:
  virtual ~FormatWriter() = default;
  virtual void Add(const Transmission& transmission, std::optional<int64_t> pause, size_t number,
                   std::string& text, WriteResult& result) = 0;
  // After the last transmission, of `count` in all.
  virtual void Finish(size_t /*count*/, std::string& /*text*/, WriteResult& /*result*/) {}
  // The fewest bytes the format writes for one count, so that an export too
  // large to be taken is refused before its text is made.
  virtual size_t FewestBytesPerCount() const = 0;
};

std::unique_ptr<FormatWriter> NewPulseWriter();
std::unique_ptr<FormatWriter> NewSignedWriter();
std::unique_ptr<FormatWriter> NewFlipperWriter(uint32_t carrier_hz);
std::unique_ptr<FormatWriter> NewProntoWriter(uint32_t carrier_hz);
std::unique_ptr<FormatWriter> NewCArrayWriter();

}  // namespace formats
