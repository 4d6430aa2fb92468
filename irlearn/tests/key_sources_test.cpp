/*
 * Gives AddKeysOfText signal texts in several formats and checks the keys that come out. One
 * FileKeys gathers the keys of several calls, in the order read. A signal that is renamed or left
 * out leaves a note and reading goes on, while a text that cannot be read sets the error. The
 * texts hold microseconds and the frames timer counts of 32 us.
 */
#include "irlearn/key_sources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/received_presses.h"

namespace irlearn {
namespace {

using ::testing::ElementsAre;

// Four signals for two keys: POWER comes twice, and "Vol up" and "vol.up" would end as the same
// symbol.
constexpr const char* kFlipper =
    "Filetype: IR signals file\nVersion: 1\n"
    "# \nname: POWER\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n"
    "# \nname: Vol up\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\n"
    "data: 2400 600 1200 600 600\n"
    "# \nname: POWER\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n"
    "# \nname: vol.up\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\ndata: 2400 600 600\n";

TEST(KeySourcesTest, NamedSignalsAreKeysAndANameAgainIsTheSecondPress) {
  FileKeys keys;
  AddKeysOfText(kFlipper, "tv.ir", keys);
  EXPECT_EQ(keys.error, "");
  ASSERT_EQ(keys.keys.size(), 2u);
  EXPECT_EQ(keys.keys[0].name, "POWER");
  EXPECT_EQ(keys.keys[0].presses.size(), 2u);
  EXPECT_EQ(keys.keys[0].presses[0].frame.size(), 67u);
  EXPECT_EQ(keys.keys[1].name, "Vol_up");
  // 2400 / 32 is 75, 1200 / 32 is 37.5 and becomes 38, and 600 / 32 is 18.75 and becomes 19.
  EXPECT_EQ(keys.keys[1].presses[0].frame, (std::vector<uint16_t>{75, 19, 38, 19, 19}));
  // "vol.up" is another name than "Vol up", so it is no second press; but it clashes with Vol_up
  // as a symbol, and the first one read stays.
  EXPECT_THAT(
      keys.notes,
      ElementsAre("tv.ir: the key 'Vol up' is named Vol_up",
                  "tv.ir: left out vol.up: \"vol.up\" would be the same symbol as Vol_up."));
}

TEST(KeySourcesTest, CArraysAndLircRawCodesAreKeysByTheirNames) {
  FileKeys keys;
  AddKeysOfText(
      "uint16_t rawPower[3] = {2400, 600, 1200};\nuint16_t rawMute[3] = {2400, 600, 600};\n",
      "keys.ino", keys);
  // The second text adds to the same keys, so KEY_OK follows the two arrays at index 2.
  AddKeysOfText(
      "begin remote\n  name tv\n  begin raw_codes\n    name KEY_OK\n      2400 600 600 600 600\n"
      "  end raw_codes\nend remote\n",
      "lircd.conf", keys);
  EXPECT_EQ(keys.error, "");
  ASSERT_EQ(keys.keys.size(), 3u);
  EXPECT_EQ(keys.keys[0].name, "rawPower");
  EXPECT_EQ(keys.keys[1].presses[0].frame, (std::vector<uint16_t>{75, 19, 19}));
  EXPECT_EQ(keys.keys[2].name, "KEY_OK");
}

TEST(KeySourcesTest, TableFileIsOneKeyNamedByTheFile) {
  // irdump's listing: a restart value, then a frame, stored with irdump's
  // correction (+2 at even, -4 at odd positions).
  const char* table =
      "IR_Tab:\t.db  23, 2,0\r\n.EQU\tToleranz  =  6\r\n.EQU\tIR_Low_size  =  1\r\n"
      ".EQU\tIR_High_size =  1\r\n \r\n.ifdef debug\r\nIr_Werte:\t.dw   0xFFF2\r\n"
      "\t.dw   0x0115\r\n\t.dw   0x008E\r\n\t.dw   0x000D\r\n.endif\r\n";
  FileKeys keys;
  // The table holds no key name, so the file's name gives it, without folder and extension.
  AddKeysOfText(table, "/home/me/MUTE.asm", keys);
  EXPECT_EQ(keys.error, "");
  ASSERT_EQ(keys.keys.size(), 1u);
  EXPECT_EQ(keys.keys[0].name, "MUTE");
  // The restart value at position 0 is skipped but counts for the correction, which is undone
  // here: 277 + 4 at position 1, 142 - 2 at position 2, 13 + 4 at position 3.
  EXPECT_EQ(keys.keys[0].presses[0].frame, (std::vector<uint16_t>{281, 140, 17}));
}

TEST(KeySourcesTest, FileThatCannotBeReadStopsWithItsError) {
  FileKeys keys;
  AddKeysOfText("begin remote\nbegin raw_codes\nname A\n9000 x45\nend raw_codes\nend remote\n",
                "tv.lircd.conf", keys);
  // The error gives the file and the line, here the fourth, where the bad number stands.
  EXPECT_EQ(keys.error, "tv.lircd.conf:4: 'x45' is not a number of microseconds");
  // Found at 0 means that the error begins with these words.
  EXPECT_EQ(ReadKeyFiles({"/nonexistent/remote.ir"}).error.find("cannot read"), 0u);
}

}  // namespace
}  // namespace irlearn
