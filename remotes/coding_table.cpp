// The codings of remote controls, one row each. A row says what the IRP
// notation of the coding says: its carrier, unit and bit order, the symbols
// of its bits, and the frame's layout of fixed stretches and bit fields,
// with the checks (inverted copies, parities, sums) that a received frame
// must pass. The recogniser and the encoder read nothing else, so a new
// coding is a new row.
#include <array>

#include "remotes/coding_rows.h"
#include "remotes/coding_steps.h"

namespace remotes {

namespace {

Item Mark(double units, std::string_view role) { return Item{Level{units, role}, {}}; }
Item Space(double units, std::string_view role) { return Item{Level{-units, role}, {}}; }
Item Field(std::string_view name, int width, int shift = 0) {
  return Item{std::nullopt, Bits{name, width, shift}};
}
Item Inverted(std::string_view name, int width, int shift = 0) {
  return Item{std::nullopt, Bits{name, width, shift, true}};
}
Item Reversed(std::string_view name, int width) {
  Bits bits{name, width};
  bits.reversed = true;
  return Item{std::nullopt, bits};
}
Item Constant(uint64_t value, int width, const Symbols* symbols = nullptr) {
  Bits bits{{}, width, 0, false, value};
  bits.symbols = symbols;
  return Item{std::nullopt, bits};
}
Item Check(uint64_t (*check)(const FieldValues&), int width) {
  return Item{std::nullopt, Bits{{}, width, 0, false, 0, check}};
}
Item Toggle(const Symbols* symbols = nullptr) {
  Bits bits{"toggle", 1};
  bits.symbols = symbols;
  return Item{std::nullopt, bits};
}

// The usual pulse distance of a leader, a mark before every space and a
// last mark: a 0 is a space of one unit, a 1 of three.
const Symbols kOneThree{{1, -1}, {1, -3}};
// Biphase, most significant bit first: RC5 sends a 1 as a space then a
// mark, RC6 and its kin a 1 as a mark then a space.
const Symbols kRc5Bits{{1, -1}, {-1, 1}};
const Symbols kRc6Bits{{-1, 1}, {1, -1}};
const Symbols kRc6Trailer{{-2, 2}, {2, -2}};

constexpr double kNecUnit = 562.5;
constexpr double kJvcUnit = 526;
constexpr double kRc6Unit = 444.444;
constexpr double kLgUnit = 550;
constexpr double kRecs80LongMark = 526.0 / 158;
// Nokia32 counts in periods of its 36 kHz carrier.
constexpr double kNokiaUnit = 1e6 / 36000;

const std::vector<FieldOut> kAddressCommand{{"address", 8}, {"command", 8}};

uint64_t KaseikyoVendorParity(const FieldValues& f) {
  const uint64_t v = f.Get("vendor");
  return (v ^ v >> 4 ^ v >> 8 ^ v >> 12) & 0xF;
}

uint64_t KaseikyoCheck(const FieldValues& f) {
  const uint64_t byte2 = KaseikyoVendorParity(f) | (f.Get("address") & 0xF) << 4;
  return byte2 ^ (f.Get("address") >> 4 & 0xFF) ^ (f.Get("command") & 0xFF);
}

uint64_t GiCableCheck(const FieldValues& f) {
  const uint64_t command = f.Get("command");
  return 0 - (f.Get("address") + (command & 0xF) + (command >> 4 & 0xF));
}

// LG's last nibble: the sum of the command's four nibbles.
uint64_t LgCheck(const FieldValues& f) {
  const uint64_t c = f.Get("command");
  return (c & 0xF) + (c >> 4 & 0xF) + (c >> 8 & 0xF) + (c >> 12 & 0xF);
}

std::vector<Item> LgLayout(double leader_mark_us, double leader_space_us) {
  return {Mark(leader_mark_us / kLgUnit, "leader mark"),
          Space(leader_space_us / kLgUnit, "leader space"),
          Field("address", 8),
          Field("command", 16),
          Check(LgCheck, 4),
          Mark(1, "bit mark")};
}

uint64_t DirecTvCheck(const FieldValues& f) {
  const uint64_t c = f.Get("command");
  return 7 * (c >> 6 & 3) + 5 * (c >> 4 & 3) + 3 * (c >> 2 & 3) + (c & 3);
}

std::vector<Item> NecLayout(std::vector<Item> bits) {
  std::vector<Item> layout{Mark(16, "leader mark"), Space(8, "leader space")};
  layout.insert(layout.end(), bits.begin(), bits.end());
  layout.push_back(Mark(1, "bit mark"));
  return layout;
}

std::vector<Item> SircLayout(int address_bits) {
  return {Mark(4, "leader mark"), Space(1, "bit space"), Field("command", 7),
          Field("address", address_bits)};
}

// A Sharp frame: two halves, the second with the command inverted, each
// ending in two bits that tell them apart.
std::vector<Item> SharpLayout(uint64_t first_end, uint64_t second_end) {
  return {Field("address", 5),    Field("command", 8),      Constant(first_end, 2),
          Mark(1, "bit mark"),    Space(165, "half space"), Field("address", 5),
          Inverted("command", 8), Constant(second_end, 2),  Mark(1, "bit mark")};
}

// RECS80: no leader, a start bit 1, the toggle, 3 address and 6 command
// bits and a last mark, each mark `mark_units` long.
CodingRow Recs80Row(double mark_units) {
  return {"RECS80",
          Protocol::kRecs80,
          38000,
          158,
          true,
          Tolerance::kPulse,
          {{mark_units, -31}, {mark_units, -47}},
          {Constant(1, 1), Toggle(), Field("address", 3), Field("command", 6),
           Mark(mark_units, "bit mark")},
          {{"address", 3}, {"command", 6}, {"toggle", 0}},
          0};
}

std::vector<Item> Rc6Mode6Layout(std::vector<Item> bits) {
  std::vector<Item> layout{Mark(6, "leader mark"), Space(2, "leader space"), Constant(1, 1),
                           Constant(6, 3)};
  layout.insert(layout.end(), bits.begin(), bits.end());
  return layout;
}

const std::vector<CodingRow>& Rows() {
  static const std::vector<CodingRow> rows{
      {"NEC repeat",
       std::nullopt,
       38000,
       kNecUnit,
       false,
       Tolerance::kPulse,
       kOneThree,
       {Mark(16, "leader mark"), Space(4, "repeat space"), Mark(1, "bit mark")},
       {},
       108},
      {"NEC", Protocol::kNec, 38000, kNecUnit, false, Tolerance::kPulse, kOneThree,
       NecLayout({Field("address", 8), Inverted("address", 8), Field("command", 8),
                  Inverted("command", 8)}),
       kAddressCommand, 108},
      {"NEC extended",
       Protocol::kNecExtended,
       38000,
       kNecUnit,
       false,
       Tolerance::kPulse,
       kOneThree,
       NecLayout({Field("address", 16), Field("command", 8), Inverted("command", 8)}),
       {{"address", 16}, {"command", 8}},
       108},
      {"NEC extended",
       Protocol::kNecExtended,
       38000,
       kNecUnit,
       false,
       Tolerance::kPulse,
       kOneThree,
       NecLayout({Field("address", 16), Field("command", 16)}),
       {{"address", 16}, {"command", 16}},
       108},
      {"Samsung32",
       Protocol::kSamsung32,
       38000,
       kNecUnit,
       false,
       Tolerance::kPulse,
       kOneThree,
       {Mark(8, "leader mark"), Space(8, "leader space"), Field("address", 8), Field("address", 8),
        Field("command", 8), Inverted("command", 8), Mark(1, "bit mark")},
       kAddressCommand,
       108},
      {"Kaseikyo",
       Protocol::kKaseikyo,
       37000,
       432,
       false,
       Tolerance::kPulse,
       kOneThree,
       {Mark(8, "leader mark"), Space(4, "leader space"), Field("vendor", 16),
        Check(KaseikyoVendorParity, 4), Field("address", 4), Field("address", 8, 4),
        Field("command", 8), Check(KaseikyoCheck, 8), Mark(1, "bit mark")},
       {{"vendor", 16}, {"address", 12}, {"command", 8}},
       130},
      {"JVC",
       Protocol::kJvc,
       38000,
       kJvcUnit,
       false,
       Tolerance::kPulse,
       {{1, -1}, {1, 1574 / kJvcUnit * -1}},
       {Mark(8400 / kJvcUnit, "leader mark"), Space(4200 / kJvcUnit, "leader space"),
        Field("address", 8), Field("command", 8), Mark(1, "bit mark")},
       kAddressCommand,
       59},
      // While a key is held JVC sends its frame again without the leader.
      {"JVC repeat",
       std::nullopt,
       38000,
       kJvcUnit,
       false,
       Tolerance::kPulse,
       {{1, -1}, {1, 1574 / kJvcUnit * -1}},
       {Field("address", 8), Field("command", 8), Mark(1, "bit mark")},
       kAddressCommand,
       46},
      {"SIRC12",
       Protocol::kSirc12,
       40000,
       600,
       false,
       Tolerance::kPulse,
       {{1, -1}, {2, -1}},
       SircLayout(5),
       {{"address", 5}, {"command", 7}},
       45},
      {"SIRC15",
       Protocol::kSirc15,
       40000,
       600,
       false,
       Tolerance::kPulse,
       {{1, -1}, {2, -1}},
       SircLayout(8),
       {{"address", 8}, {"command", 7}},
       45},
      {"SIRC20",
       Protocol::kSirc20,
       40000,
       600,
       false,
       Tolerance::kPulse,
       {{1, -1}, {2, -1}},
       SircLayout(13),
       {{"address", 13}, {"command", 7}},
       45},
      // The start bit, the field bit (the inverted seventh command bit), the
      // toggle, 5 address and 6 command bits.
      {"RC5",
       Protocol::kRc5,
       36000,
       889,
       true,
       Tolerance::kBiphase,
       kRc5Bits,
       {Constant(1, 1), Inverted("command", 1, 6), Toggle(), Field("address", 5),
        Field("command", 6)},
       {{"address", 5}, {"command", 7}, {"toggle", 0}},
       114},
      // RC5 extended: after the address a pause of two bits, then the
      // command's six low bits and six data bits.
      {"RC5x",
       Protocol::kRc5x,
       36000,
       889,
       true,
       Tolerance::kBiphase,
       kRc5Bits,
       {Constant(1, 1), Inverted("command", 1, 6), Toggle(), Field("address", 5),
        Space(4, "pause space"), Field("command", 6), Field("extra", 6)},
       {{"address", 5}, {"command", 7}, {"extra", 6}, {"toggle", 0}},
       114},
      // Mode 0: the start bit, three mode bits and the toggle of double
      // length, then 8 address and 8 command bits.
      {"RC6",
       Protocol::kRc6,
       36000,
       kRc6Unit,
       true,
       Tolerance::kBiphase,
       kRc6Bits,
       {Mark(6, "leader mark"), Space(2, "leader space"), Constant(1, 1), Constant(0, 3),
        Toggle(&kRc6Trailer), Field("address", 8), Field("command", 8)},
       {{"mode", 0, 0}, {"address", 8}, {"command", 8}, {"toggle", 0}},
       107},
      // RC6 mode 6A with 32 bits as Windows Media Center remotes send it:
      // the trailer bit 0, an OEM byte of 128 and a toggle of their own.
      {"MCE",
       Protocol::kMce,
       36000,
       kRc6Unit,
       true,
       Tolerance::kBiphase,
       kRc6Bits,
       Rc6Mode6Layout({Constant(0, 1, &kRc6Trailer), Constant(128, 8), Field("subdevice", 8),
                       Toggle(), Field("address", 7), Field("command", 8)}),
       {{"subdevice", 8}, {"address", 7}, {"command", 8}, {"toggle", 0}},
       107},
      {"RC6-6-20",
       Protocol::kRc6Mode6A20,
       36000,
       kRc6Unit,
       true,
       Tolerance::kBiphase,
       kRc6Bits,
       Rc6Mode6Layout(
           {Toggle(&kRc6Trailer), Field("address", 8), Field("subdevice", 4), Field("command", 8)}),
       {{"address", 8}, {"subdevice", 4}, {"command", 8}, {"toggle", 0}},
       107},
      // The command's 6 bits go out most significant first, the rest least.
      {"Dish Network",
       Protocol::kDish,
       57600,
       406,
       false,
       Tolerance::kPulse,
       {{1, -7}, {1, -4}},
       {Mark(1, "leader mark"), Space(15, "leader space"), Reversed("command", 6),
        Field("subdevice", 5), Field("address", 5), Mark(1, "bit mark")},
       {{"address", 5}, {"subdevice", 5}, {"command", 6}},
       0},
      {"NEC42",
       Protocol::kNec42,
       38000,
       kNecUnit,
       false,
       Tolerance::kPulse,
       kOneThree,
       NecLayout({Field("address", 13), Inverted("address", 13), Field("command", 8),
                  Inverted("command", 8)}),
       {{"address", 13}, {"command", 8}},
       108},
      {"NEC42 extended",
       Protocol::kNec42Extended,
       38000,
       kNecUnit,
       false,
       Tolerance::kPulse,
       kOneThree,
       NecLayout({Field("address", 26), Field("command", 16)}),
       {{"address", 26}, {"command", 16}},
       108},
      {"Sharp",
       Protocol::kSharp,
       38000,
       264,
       false,
       Tolerance::kPulse,
       {{1, -3}, {1, -7}},
       SharpLayout(1, 2),
       {{"address", 5}, {"command", 8}},
       0},
      {"Denon",
       Protocol::kDenon,
       38000,
       264,
       false,
       Tolerance::kPulse,
       {{1, -3}, {1, -7}},
       SharpLayout(0, 3),
       {{"address", 5}, {"command", 8}},
       0},
      {"Thomson",
       Protocol::kThomson,
       33000,
       500,
       false,
       Tolerance::kPulse,
       {{1, -4}, {1, -9}},
       {Field("address", 4), Toggle(), Field("command", 7), Mark(1, "bit mark")},
       {{"address", 4}, {"command", 7}, {"toggle", 0}},
       80},
      Recs80Row(1),
      // Many RECS80 remotes send marks of 20 carrier periods, 526 us, with
      // the same spaces.
      Recs80Row(kRecs80LongMark),
      {"RCA",
       Protocol::kRca,
       58000,
       460,
       true,
       Tolerance::kPulse,
       {{1, -2}, {1, -4}},
       {Mark(8, "leader mark"), Space(8, "leader space"), Field("address", 4), Field("command", 8),
        Inverted("address", 4), Inverted("command", 8), Mark(1, "bit mark")},
       {{"address", 4}, {"command", 8}},
       0},
      {"Panasonic old",
       Protocol::kPanasonicOld,
       57600,
       833,
       false,
       Tolerance::kPulse,
       kOneThree,
       {Mark(4, "leader mark"), Space(4, "leader space"), Field("address", 5), Field("command", 6),
        Inverted("address", 5), Inverted("command", 6), Mark(1, "bit mark")},
       {{"address", 5}, {"command", 6}},
       0},
      // Between its start and end frames (ten 1 bits each) every frame sends
      // a 1, the command and the address.
      {"Blaupunkt",
       Protocol::kBlaupunkt,
       30300,
       512,
       false,
       Tolerance::kBiphase,
       kRc6Bits,
       {Mark(1, "leader mark"), Space(5, "leader space"), Constant(1, 1), Field("command", 6),
        Field("address", 3)},
       {{"address", 3}, {"command", 6}},
       0},
      {"Blaupunkt start",
       std::nullopt,
       30300,
       512,
       false,
       Tolerance::kBiphase,
       kRc6Bits,
       {Mark(1, "leader mark"), Space(5, "leader space"), Constant(1023, 10)},
       {},
       0},
      {"Proton",
       Protocol::kProton,
       38500,
       500,
       false,
       Tolerance::kPulse,
       kOneThree,
       {Mark(16, "leader mark"), Space(8, "leader space"), Field("address", 8), Mark(1, "bit mark"),
        Space(8, "separator space"), Field("command", 8), Mark(1, "bit mark")},
       kAddressCommand,
       63},
      {"G.I. Cable",
       Protocol::kGiCable,
       38700,
       490,
       false,
       Tolerance::kPulse,
       {{1, -4.5}, {1, -9}},
       {Mark(18, "leader mark"), Space(9, "leader space"), Field("command", 8), Field("address", 4),
        Check(GiCableCheck, 4), Mark(1, "bit mark")},
       {{"address", 4}, {"command", 8}},
       0},
      {"G.I. Cable repeat",
       std::nullopt,
       38700,
       490,
       false,
       Tolerance::kPulse,
       {{1, -4.5}, {1, -9}},
       {Mark(18, "leader mark"), Space(4.5, "repeat space"), Mark(1, "bit mark")},
       {},
       0},
      {"Mitsubishi",
       Protocol::kMitsubishi,
       32600,
       300,
       false,
       Tolerance::kPulse,
       {{1, -3}, {1, -7}},
       {Field("address", 8), Field("command", 8), Mark(1, "bit mark")},
       kAddressCommand,
       0},
      {"Nokia32",
       Protocol::kNokia32,
       36000,
       kNokiaUnit,
       true,
       Tolerance::kPeriod,
       {{6, -10}, {6, -16}, {6, -22}, {6, -28}},
       {Mark(15, "leader mark"), Space(10, "leader space"), Field("address", 8),
        Field("subdevice", 8), Toggle(), Field("extra", 7), Field("command", 8),
        Mark(6, "bit mark")},
       {{"address", 8}, {"subdevice", 8}, {"extra", 7}, {"command", 8}, {"toggle", 0}},
       100},
      {"DirecTV",
       Protocol::kDirecTv,
       38000,
       600,
       true,
       Tolerance::kPulse,
       {{1, -1}, {1, -2}, {2, -1}, {2, -2}},
       {Mark(10, "leader mark"), Space(2, "leader space"), Field("address", 4), Field("command", 8),
        Check(DirecTvCheck, 4), Mark(1, "bit mark")},
       {{"address", 4}, {"command", 8}},
       0},
      {"DirecTV repeat",
       std::nullopt,
       38000,
       600,
       true,
       Tolerance::kPulse,
       {{1, -1}, {1, -2}, {2, -1}, {2, -2}},
       {Mark(5, "leader mark"), Space(2, "leader space"), Field("address", 4), Field("command", 8),
        Check(DirecTvCheck, 4), Mark(1, "bit mark")},
       {{"address", 4}, {"command", 8}},
       0},
      {"F12",
       Protocol::kF12,
       37900,
       422,
       false,
       Tolerance::kPulse,
       {{1, -3}, {3, -1}},
       {Field("address", 3), Field("subdevice", 1), Field("command", 8)},
       {{"address", 3}, {"subdevice", 1}, {"command", 8}},
       0},
      {"Samsung36",
       Protocol::kSamsung36,
       37900,
       560,
       false,
       Tolerance::kPulse,
       kOneThree,
       {Mark(4500.0 / 560, "leader mark"), Space(4500.0 / 560, "leader space"), Field("address", 8),
        Field("subdevice", 8), Mark(1, "bit mark"), Space(9, "separator space"), Field("extra", 4),
        Field("command", 8), Inverted("command", 8), Mark(1, "bit mark")},
       {{"address", 8}, {"subdevice", 8}, {"extra", 4}, {"command", 8}},
       108},
      {"Bose",
       Protocol::kBose,
       38000,
       500,
       true,
       Tolerance::kPulse,
       kOneThree,
       {Mark(2, "leader mark"), Space(3, "leader space"), Field("command", 8),
        Inverted("command", 8), Mark(1, "bit mark")},
       {{"command", 8}},
       0},
      // LG's televisions and air conditioners, most significant bit first;
      // the second form with its long leader space.
      {"LG",
       Protocol::kLg,
       38000,
       kLgUnit,
       true,
       Tolerance::kPulse,
       {{1, -1}, {1, -1600 / kLgUnit}},
       LgLayout(8000, 4000),
       {{"address", 8}, {"command", 16}},
       0},
      {"LG2",
       Protocol::kLg2,
       38000,
       kLgUnit,
       true,
       Tolerance::kPulse,
       {{1, -1}, {1, -1600 / kLgUnit}},
       LgLayout(3200, 9900),
       {{"address", 8}, {"command", 16}},
       0},
  };
  return rows;
}

}  // namespace

std::span<const CodingRow> CodingRows() { return Rows(); }

const Unrolled& UnrolledOf(const CodingRow& row) {
  static const std::vector<Unrolled> unrolled = [] {
    std::vector<Unrolled> all;
    for (const CodingRow& r : Rows()) all.push_back(Unroll(r));
    return all;
  }();
  return unrolled[static_cast<size_t>(&row - Rows().data())];
}

const CodingRow* RowNamed(std::string_view name) {
  for (const CodingRow& row : Rows()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::vector<const CodingRow*> RowsOf(Protocol protocol) {
  std::vector<const CodingRow*> rows;
  for (const CodingRow& row : Rows()) {
    if (row.protocol == protocol) rows.push_back(&row);
  }
  return rows;
}

}  // namespace remotes
