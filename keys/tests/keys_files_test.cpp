/*
 * Checks the packed tables against bytes worked out by hand, the two texts against each other, and
 * the error sentences, symbols and token ranges. The tests of tables, files and errors start from
 * SmallRemote, so a change to it shifts their expected bytes, counts and messages. TableNumbers
 * reduces either text to its numbers, which lets the two be compared whatever their syntax.
 */
#include "keys/keys_files.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <stdexcept>

namespace keys {
namespace {

// Two keys that share their repeat frame; the second has a toggle position
// and an alternate frame.
LearnedRemote SmallRemote() {
  LearnedRemote remote;
  remote.tokens = {{9, 30}, {31, 70}, {71, 160}, {161, 400}};
  remote.keys = {{"Power", {3, 2, 0, 1, 0}, {}, {}, {3, 1, 0}},
                 {"vol+", {3, 2, 0, 0, 0, 1, 0}, {3, 2, 1}, {4}, {3, 1, 0}}};
  remote.repeat_gap = 3500;
  return remote;
}

TEST(KeyTables, PackTwoIndicesAByteAndShareRepeatFrames) {
  const KeyTables tables = BuildKeyTables(SmallRemote());
  ASSERT_EQ(tables.keys.size(), 3u);
  // Six head bytes: 5 durations, no alternate frame, repeat frame 1, no mask, nothing shared, and
  // 0xFF since the marks are tokens 3, 0 and 0. Then 3 2 0 1 0 is packed high half first into
  // 0x32, 0x01, 0x00, and a zero byte makes the nine bytes ten.
  EXPECT_EQ(tables.keys[0].bytes, (std::vector<uint8_t>{5, 0, 1, 0, 0, 0xFF, 0x32, 0x01, 0x00, 0}));
  EXPECT_EQ(tables.keys[0].comment, "0 POWER");
  // The frame's seven indices and the alternate's three each begin on a fresh byte and leave the
  // low half of their last byte 0, hence 0x00 and 0x10. The twelve bytes need no padding.
  EXPECT_EQ(tables.keys[1].bytes,
            (std::vector<uint8_t>{7, 3, 1, 1, 0, 0xFF, 0x32, 0x00, 0x01, 0x00, 0x32, 0x10}));
  EXPECT_EQ(tables.keys[2].bytes, (std::vector<uint8_t>{0, 0}));
  // The two keys' equal repeat frames leave one record, followed by the end record.
  ASSERT_EQ(tables.repeats.size(), 2u);
  EXPECT_EQ(tables.repeats[0].bytes, (std::vector<uint8_t>{3, 0x31, 0x00, 0}));
  ASSERT_EQ(tables.masks.size(), 2u);
  // Seven positions fit in one byte; position 4 is bit 4, counted from the lowest, hence 0x10.
  EXPECT_EQ(tables.masks[0].bytes, (std::vector<uint8_t>{1, 0x10}));
}

TEST(KeyTables, KeysStoreWhatFollowsTheirSharedBeginningAndMarksOfOneTokenOnce) {
  LearnedRemote remote = SmallRemote();
  // The order of the keys matters: a record counts what it shares with the key just before it, so
  // moving a key changes its neighbours' bytes. C and D have equal masks and so the same mask
  // number, 1.
  remote.keys = {{"A", {3, 2, 0, 1, 0}, {}, {}, {}},  {"B", {3, 2, 0, 0, 0}, {}, {}, {}},
                 {"C", {3, 2, 0, 0, 0}, {}, {1}, {}}, {"D", {3, 2, 0, 0, 0}, {}, {1}, {}},
                 {"E", {3, 2, 0}, {}, {}, {}},        {"F", {3, 2, 0, 1, 0, 0, 0}, {}, {}, {}}};
  const KeyTables tables = BuildKeyTables(remote);
  const std::vector<std::vector<uint8_t>> records = {
      {5, 0, 0, 0, 0, 0xFF, 0x32, 0x01, 0x00, 0},  // the first key: all of it
      {5, 0, 0, 0, 3, 0, 0x00, 0},                 // three shared, marks 0, one space
      {5, 0, 0, 1, 0, 0xFF, 0x32, 0x00, 0x00, 0},  // another mask: shares nothing
      {5, 0, 0, 1, 5, 0xFF},                       // all shared
      {3, 0, 0, 0, 0, 0xFF, 0x32, 0x00},           // the mask before differs
      {7, 0, 0, 0, 3, 0, 0x10, 0},                 // spaces 1 and 0 after E's three
  };
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(tables.keys[i].bytes, records[i]) << remote.keys[i].name;
  }
}

TEST(KeyTables, MaskCoversTheLongerFrameAndLongRecordsStayEven) {
  LearnedRemote remote = SmallRemote();
  // Nineteen positions need three mask bytes: position 9 is bit 1 of the second and position 18 is
  // bit 2 of the third.
  remote.keys[0].frame.assign(19, 1);
  remote.keys[0].ignored = {0, 9, 18};
  const KeyTables tables = BuildKeyTables(remote);
  EXPECT_EQ(tables.masks[0].bytes, (std::vector<uint8_t>{3, 0x01, 0x02, 0x04}));
  for (const auto& record : tables.keys) {
    EXPECT_EQ(record.bytes.size() % 2, 0u) << record.comment;
  }
}

// Every number of the tables of a file, in order: what the assembler or the
// compiler puts into flash.
std::vector<unsigned> TableNumbers(const std::string& text) {
  std::vector<unsigned> numbers;
  std::istringstream lines(text);
  // The hexadecimal form stands first because the pattern takes the first alternative that
  // matches; otherwise 0x32 would be read as 0 and 32.
  const std::regex number("0x[0-9A-F]+|[0-9]+");
  bool in_c_table = false;
  for (std::string line; std::getline(lines, line);) {
    in_c_table = (in_c_table || line.find("PROGMEM = {") != std::string::npos) && line != "};";
    const bool asm_table = line.starts_with("\t.db ") || line.starts_with("\t.dw ");
    // The line that opens an array is left out because its type and size contain digits, such as
    // the 16 of uint16_t.
    if (!asm_table && (!in_c_table || line.find("PROGMEM") != std::string::npos)) {
      continue;
    }
    // Cuts off the comment, whose token numbers and microseconds are not table data; a line
    // without one is kept whole.
    const std::string data = line.substr(0, line.find_first_of(";/"));
    for (std::sregex_iterator it(data.begin(), data.end(), number), end; it != end; ++it) {
      // Base 0 lets stoul tell hexadecimal from decimal by the prefix.
      numbers.push_back(static_cast<unsigned>(std::stoul(it->str(), nullptr, 0)));
    }
  }
  return numbers;
}

TEST(KeysFiles, BothFilesCarryTheSameTablesAndSymbols) {
  LearnedRemote remote = SmallRemote();
  remote.keys[1].frame.assign(41, 2);  // a record over several lines
  const std::string include = KeysIncludeText(remote, "irlearn 1.0");
  const std::string header = KeysHeaderText(remote, "irlearn 1.0");
  const std::vector<unsigned> numbers = TableNumbers(include);
  EXPECT_EQ(numbers, TableNumbers(header));
  // Token ranges, then the three tables, each closed by its end record. The
  // second key's marks are all token 2, so its record holds its 20 spaces
  // alone; its mask spans its 41 positions.
  EXPECT_EQ(numbers.size(), 8u + (6 + 3 + 1) + (6 + 10 + 2) + 2 + 4 + 2 + (1 + 6 + 1) + 2);
  EXPECT_EQ(std::vector<unsigned>(numbers.begin(), numbers.begin() + 3),
            (std::vector<unsigned>{9, 30, 31}));

  EXPECT_TRUE(
      include.starts_with("; IR_Keys.inc: irdump key table, format 1, written by irlearn 1.0\n"));
  EXPECT_TRUE(
      header.starts_with("/* ir_keys.h: irdump key table, format 1, written by irlearn 1.0\n"));
  for (const char* line :
       {".equ KEY_POWER = 0\n", ".equ KEY_VOL_ = 1\n", ".equ IR_REPEAT_GAP = 3500\n",
        ".equ IR_MARK_STRETCH = 4\n", ".equ IR_TOKEN_COUNT = 4\n"}) {
    EXPECT_NE(include.find(line), std::string::npos) << line;
  }
  for (const char* line : {"#define IR_KEY_POWER 0\n", "#define IR_KEY_VOL_ 1\n",
                           "#define IR_REPEAT_GAP 3500\n", "#define IR_KEY_COUNT 2\n"}) {
    EXPECT_NE(header.find(line), std::string::npos) << line;
  }
}

TEST(KeysFiles, RefuseAnUnfitRemoteWithItsReason) {
  LearnedRemote remote = SmallRemote();
  // "Power" and "POWER" differ as names but give the same symbol.
  remote.keys[1].name = "POWER";
  EXPECT_THROW(
      {
        try {
          KeysHeaderText(remote, "test");
        } catch (const std::invalid_argument& error) {
          EXPECT_STREQ(error.what(), "two keys have the symbol KEY_POWER");
          // Thrown again so that EXPECT_THROW still sees it; it is caught here to check its
          // message.
          throw;
        }
      },
      std::invalid_argument);
}

TEST(RemoteError, NamesWhatMakesARemoteUnfit) {
  struct Case {
    const char* what;
    void (*spoil)(LearnedRemote&);
    const char* error;
  };
  // Some cases rely on the order of the checks: 17 tokens adds ranges of 0 to 0 and 80 keys
  // repeats one name, yet the count is what gets reported.
  const Case cases[] = {
      {"fit", [](LearnedRemote&) {}, ""},
      {"no tokens", [](LearnedRemote& r) { r.tokens.clear(); },
       "the remote has 0 tokens, not 1 to 16"},
      {"17 tokens", [](LearnedRemote& r) { r.tokens.resize(17); },
       "the remote has 17 tokens, not 1 to 16"},
      {"overlap", [](LearnedRemote& r) { r.tokens[2].low = 70; },
       "token 2 does not start above token 1"},
      {"reversed",
       [](LearnedRemote& r) {
         // 300 still lies above token 2's end of 160, so the range's own order is the one rule
         // broken.
         r.tokens[3] = {300, 200};
       },
       "token 3 ends below its start"},
      {"no keys", [](LearnedRemote& r) { r.keys.clear(); }, "the remote has 0 keys, not 1 to 79"},
      {"80 keys", [](LearnedRemote& r) { r.keys.resize(80, r.keys[0]); },
       "the remote has 80 keys, not 1 to 79"},
      {"no name", [](LearnedRemote& r) { r.keys[0].name.clear(); }, "a key has no name"},
      {"no frame", [](LearnedRemote& r) { r.keys[0].frame.clear(); }, "key Power has no frame"},
      {"ends with a space", [](LearnedRemote& r) { r.keys[0].frame.pop_back(); },
       "key Power: its frame does not end with a mark"},
      {"unknown token", [](LearnedRemote& r) { r.keys[1].repeat[1] = 4; },
       "key vol+: its repeat frame names token 4 of 4"},
      {"too long", [](LearnedRemote& r) { r.keys[1].alternate.assign(257, 0); },
       "key vol+: its alternate frame is longer than 255 durations"},
      {"ignored past the end", [](LearnedRemote& r) { r.keys[0].ignored = {5}; },
       "key Power: ignored position 5 is past its frames"},
      {"no gap", [](LearnedRemote& r) { r.repeat_gap = 0; },
       "the repeat gap is 0 counts, not 1 to 32767"},
      {"gap too long", [](LearnedRemote& r) { r.repeat_gap = 32768; },
       "the repeat gap is 32768 counts, not 1 to 32767"},
  };
  for (const Case& c : cases) {
    LearnedRemote remote = SmallRemote();
    c.spoil(remote);
    EXPECT_EQ(RemoteError(remote), c.error) << c.what;
  }
}

TEST(KeySymbol, KeepsLettersDigitsAndUnderscores) {
  EXPECT_EQ(KeySymbol("vol_up"), "VOL_UP");
  EXPECT_EQ(KeySymbol("Ch 1+"), "CH_1_");
  // These two bytes are one letter in UTF-8, and each byte becomes an underscore.
  EXPECT_EQ(KeySymbol("\xC3\xBC"), "__");
}

TEST(ReachingRanges, MeetAtTheGeometricMeanOfNeighbours) {
  // The outer ends have no neighbour: 18 / 2 = 9 and 2 * 281 = 562.
  const uint16_t lengths[] = {18, 53, 141, 281};
  // sqrt(18 * 53) = 30.9, sqrt(53 * 141) = 86.4, sqrt(141 * 281) = 199.05
  EXPECT_EQ(ReachingRanges(lengths),
            (std::vector<TokenRange>{{9, 30}, {31, 86}, {87, 199}, {200, 562}}));
  // Half of 1 is 0 and is raised to 1; sqrt(1 * 40000) is exactly 200, which goes to the upper
  // range; twice 40000 is cut to 65535.
  const uint16_t extremes[] = {1, 40000};
  EXPECT_EQ(ReachingRanges(extremes), (std::vector<TokenRange>{{1, 199}, {200, 65535}}));
  const uint16_t unsorted[] = {20, 20};
  EXPECT_THROW(ReachingRanges(unsorted), std::invalid_argument);
}

}  // namespace
}  // namespace keys
