// Pronto hex codes: the learned form, whose words give the timings, and the
// forms of RC5, RC5x, RC6 and NEC, whose words are the fields of a frame.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "formats/format_files.h"
#include "remotes/encoders.h"

namespace formats {
namespace {

// Each word keeps the line it stood on, so that failures and the durations made from it can name
// that line.
struct Word {
  uint32_t value;
  int line;
};

// Four hex digits bound a value to 0xFFFF and let std::stoul parse it without throwing, so this
// check runs before each conversion. "0x73" has four characters but fails on its x.
bool IsProntoWord(std::string_view word) {
  return word.size() == 4 && std::all_of(word.begin(), word.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// A frequency word f stands for a carrier of 1 / (f x 0.241246 us).
constexpr int64_t kCarrierPicosPerUnit = 241'246;
constexpr uint32_t kLargestWord = 0xFFFF;

// The carrier a frequency word stands for; none for 0000.
std::optional<uint32_t> CarrierOf(uint32_t frequency_word) {
  if (frequency_word == 0) return std::nullopt;
  // Rounds to whole hertz: 006D is 109 units, a period of 26295814 ps, and 1e12 / 26295814 =
  // 38028.9 gives 38029.
  return static_cast<uint32_t>(1e12 / (static_cast<double>(frequency_word) * kCarrierPicosPerUnit) +
                               0.5);
}

uint32_t FrequencyWord(uint32_t carrier_hz) {
  const double word = 1e12 / (static_cast<double>(carrier_hz) * kCarrierPicosPerUnit);
  // The lower bound keeps Periods from dividing by zero, the upper one keeps the word at four
  // digits. 38000 Hz gives 109.08, so 006D, which reads back as 38029 Hz: a carrier may shift
  // slightly on the round trip.
  return static_cast<uint32_t>(std::clamp(word + 0.5, 1.0, double{kLargestWord}));
}

// The length of `periods` carrier periods, as the reader takes it.
Nanos LengthOf(uint32_t periods, uint32_t frequency_word) {
  // The product needs 64 bits: it can reach 65535 x 65535 x 241246, about 1.04e15. Adding 500
  // rounds to the nearest nanosecond, so 342 periods at 006D, 8993168388 ps, become 8993168 ns.
  const int64_t period_picos = frequency_word * kCarrierPicosPerUnit;
  return Nanos{(periods * period_picos + 500) / 1000};
}

// The frame of a Pronto code of a coding's own form: its first word names
// the coding, the words after the four of the head are the fields.
struct ProntoForm {
  uint32_t first_word;
  const char* coding;
  size_t fields;
  // Reads its fields without checking how many words there are, so RenderForm compares the size
  // with `fields` first. An empty result means a field out of range.
  std::optional<remotes::Frame> (*frame)(const std::vector<Word>& words);
};

uint32_t FieldWord(const std::vector<Word>& words, size_t field) { return words[4 + field].value; }

std::optional<remotes::Frame> Rc5Form(const std::vector<Word>& words) {
  const uint32_t device = FieldWord(words, 0);
  const uint32_t function = FieldWord(words, 1);
  if (device > 31 || function > 127) return std::nullopt;
  return remotes::Frame{remotes::Protocol::kRc5, device, function};
}

std::optional<remotes::Frame> Rc5xForm(const std::vector<Word>& words) {
  const uint32_t device = FieldWord(words, 0);
  const uint32_t subdevice = FieldWord(words, 1);
  const uint32_t function = FieldWord(words, 2);
  if (device > 31 || subdevice > 127 || function > 63) return std::nullopt;
  // The fields shift by one against RC5: the subdevice becomes the frame's command, and the
  // function goes into extra.
  return remotes::Frame{.protocol = remotes::Protocol::kRc5x,
                        .address = device,
                        .command = subdevice,
                        .extra = function};
}

std::optional<remotes::Frame> Rc6Form(const std::vector<Word>& words) {
  const uint32_t device = FieldWord(words, 0);
  const uint32_t function = FieldWord(words, 1);
  if (device > 255 || function > 255) return std::nullopt;
  return remotes::Frame{remotes::Protocol::kRc6, device, function};
}

// NEC's two words: the device and subdevice bytes, the function and its
// inverted copy; a subdevice other than the inverted device is extended NEC.
std::optional<remotes::Frame> NecForm(const std::vector<Word>& words) {
  // Each word has four hex digits, so its halves are bytes by construction and no range check is
  // needed.
  const uint32_t device = FieldWord(words, 0) >> 8;
  const uint32_t subdevice = FieldWord(words, 0) & 0xFF;
  const uint32_t function = FieldWord(words, 1) >> 8;
  const uint32_t check = FieldWord(words, 1) & 0xFF;
  // 08F7 holds a byte and its inverse and gives the command 08; 0812 does not, and gives both
  // bytes with the second on top, 0x1208.
  const uint32_t command = check == (~function & 0xFF) ? function : function | check << 8;
  if (subdevice == (~device & 0xFF) && command == function)
    return remotes::Frame{remotes::Protocol::kNec, device, function};
  // The bytes change places: the word 0412 becomes the address 0x1204, with the device in the low
  // byte.
  return remotes::Frame{remotes::Protocol::kNecExtended, device | subdevice << 8, command};
}

constexpr std::array<ProntoForm, 4> kProntoForms{{
    {0x5000, "RC5", 2, Rc5Form},
    {0x5001, "RC5x", 3, Rc5xForm},
    {0x6000, "RC6", 2, Rc6Form},
    {0x900A, "NEC", 2, NecForm},
}};

std::vector<TimedSignal> RenderForm(const ProntoForm& form, const std::vector<Word>& words,
                                    Failure& failure) {
  // Words beyond the fields are accepted and not read. ReadPronto has already made sure of the
  // four head words, so back() has a word to name.
  if (words.size() < 4 + form.fields) {
    failure.At(words.back().line, "a Pronto code of the " + std::string(form.coding) +
                                      " form wants " + std::to_string(form.fields) +
                                      " field words after its first four");
    return {};
  }
  const std::optional<remotes::Frame> frame = form.frame(words);
  if (!frame) {
    failure.At(words[4].line, "the fields of this " + std::string(form.coding) +
                                  " Pronto code are out of the coding's range");
    return {};
  }
  // Unlike a learned code, a form may have the frequency word 0000: its timings come from the
  // encoder, not from carrier periods, and the signal then has no carrier.
  TimedSignal signal{"", words[0].line, {}, CarrierOf(words[1].value)};
  for (const Nanos length : remotes::EncodeFrame(*frame)) {
    signal.durations.push_back({length, words[0].line});
  }
  return {signal};
}

}  // namespace

bool LooksLikePronto(std::string_view text) {
  const auto known_first = [](std::string_view word) {
    if (word == "0000") return true;
    return IsProntoWord(word) &&
           std::any_of(kProntoForms.begin(), kProntoForms.end(), [&](const ProntoForm& form) {
             return std::stoul(std::string(word), nullptr, 16) == form.first_word;
           });
  };
  bool pronto = true;
  bool first = true;
  ForEachWord(text, false, [&](std::string_view word, int) {
    pronto = first ? known_first(word) : IsProntoWord(word);
    first = false;
    // Going on after a bad word would let a later good one overwrite the false result.
    return pronto;
  });
  // Text without words leaves `first` set and is not taken for Pronto.
  return pronto && !first;
}

std::vector<TimedSignal> ReadPronto(std::string_view text, Failure& failure) {
  std::vector<Word> words;
  LineReader lines(text, false);
  while (const Line* line = lines.Next()) {
    for (const std::string_view word : line->words) {
      if (!IsProntoWord(word)) {
        failure.At(line->number, Quoted(word) + " is not a Pronto word of four hex digits");
        return {};
      }
      words.push_back(
          {static_cast<uint32_t>(std::stoul(std::string(word), nullptr, 16)), line->number});
    }
  }
  if (words.size() < 4) {
    failure.Whole(
        "a Pronto code starts with four words: 0000, the frequency and the two pair counts");
    return {};
  }
  // The forms come before the learned code because their words are fields, not periods, and the
  // pair counts in the head are not checked for them.
  for (const ProntoForm& form : kProntoForms) {
    if (words[0].value == form.first_word) return RenderForm(form, words, failure);
  }
  if (words[0].value != 0) {
    failure.At(words[0].line,
               "a Pronto code is a learned one (first word 0000) or of the form of RC5 (5000), "
               "RC5x (5001), RC6 (6000) or NEC (900A)");
    return {};
  }
  // With a frequency of zero, LengthOf would turn every burst into a length of zero.
  if (words[1].value == 0) {
    failure.At(words[1].line, "the frequency word 0000 names no carrier");
    return {};
  }
  // The two counts add up because both parts are read in one run. 0000 006D 0002 0001 announces
  // three pairs, so six words must follow and the code has ten in all.
  const size_t pairs = words[2].value + words[3].value;
  if (words.size() != 4 + 2 * pairs) {
    failure.At(words.back().line, "the code announces " + std::to_string(pairs) + " burst pairs, " +
                                      std::to_string(2 * pairs) +
                                      " words after its first four, but holds " +
                                      std::to_string(words.size() - 4));
    return {};
  }
  // The once part, then the repeat part sent once.
  TimedSignal signal{"", words[0].line, {}, CarrierOf(words[1].value)};
  for (size_t i = 4; i < words.size(); ++i) {
    signal.durations.push_back({LengthOf(words[i].value, words[1].value), words[i].line});
  }
  return {signal};
}

namespace {

std::string Hex(uint32_t value) {
  // Enough for the values passed here, which are at most 0xFFFF: the frequency and periods are
  // clamped, and Finish checks the pair count before writing it.
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// One learned code of the whole capture, all in its once part: the
// transmissions in turn with their pauses as spaces, then the lead-out.
class ProntoWriter : public FormatWriter {
 public:
  explicit ProntoWriter(uint32_t carrier_hz) : frequency_(FrequencyWord(carrier_hz)) {}

  size_t FewestBytesPerCount() const override { return 5; }  // " 0001"

  void Add(const Transmission& t, std::optional<int64_t> pause, size_t number, std::string& text,
           WriteResult& result) override {
    // The pause takes the place of a space between two transmissions that end with marks, which
    // keeps the words alternating. It is not checked for reading back: two seconds at 006D would
    // be 76058 periods and is cut to FFFF.
    if (number > 1) AddWord(Periods(static_cast<double>(pause.value_or(2'000'000))), text);
    for (const uint16_t count : t.counts) {
      const uint32_t periods = Periods(protocol::MicrosecondsOfCount(count));
      // Runs the reader's own conversion on the rounded periods and refuses a count that would
      // change. A count of 65279 at 006D is cut to 65535 periods, about 1.72 s, and fails here.
      // Zero is refused outright because Periods gives at least 1.
      if (count == 0 || protocol::CountOf(LengthOf(periods, frequency_)) != count) {
        result.error = "transmission " + std::to_string(number) + " holds the count " +
                       std::to_string(count) + ", which no number of periods of the carrier (" +
                       "frequency word " + Hex(frequency_) + ") gives back";
        return;
      }
      AddWord(periods, text);
    }
    // Overwritten by each transmission, so Finish sees the gap after the last one.
    last_gap_ = t.gap_after;
  }

  void Finish(size_t, std::string& text, WriteResult& result) override {
    // The lead-out after the last mark.
    if (words_ % 2 == 1) {
      // An odd number of words leaves the last mark without its space, and the head counts whole
      // pairs. Without a known gap, 100 ms is used: 3803 periods at 006D, written 0EDB.
      AddWord(Periods(last_gap_ ? protocol::MicrosecondsOfCount(*last_gap_) : 100'000.0), text);
    }
    if (words_ / 2 > kLargestWord) {
      result.error = "the capture comes to " + std::to_string(words_ / 2) +
                     " burst pairs, more than the 65535 that a Pronto code holds";
      return;
    }
    // The pair count is known only now, so the head goes in front of the words already written.
    // Each of those begins with a blank, which separates the first from the head.
    text.insert(0,
                "0000 " + Hex(frequency_) + " " + Hex(static_cast<uint32_t>(words_ / 2)) + " 0000");
    text += '\n';
  }

 private:
  uint32_t Periods(double micros) const {
    const double periods = micros * 1e6 / (static_cast<double>(frequency_) * kCarrierPicosPerUnit);
    // Clamps before the cast, since converting a double beyond the range of uint32_t is undefined.
    return static_cast<uint32_t>(std::clamp(periods + 0.5, 1.0, double{kLargestWord}));
  }

  void AddWord(uint32_t value, std::string& text) {
    text += ' ';
    text += Hex(value);
    // Counts pauses and the lead-out as well as marks and spaces; Finish relies on this for both
    // parity and the number of pairs.
    ++words_;
  }

  uint32_t frequency_;
  size_t words_ = 0;
  std::optional<uint16_t> last_gap_;
};

}  // namespace

// The word count and last gap are not reset, so each capture needs a writer of its own.
std::unique_ptr<FormatWriter> NewProntoWriter(uint32_t carrier_hz) {
  return std::make_unique<ProntoWriter>(carrier_hz);
}

}  // namespace formats
