/*
 * Reads short table files held in strings and checks the stored durations, the recognised form and
 * the conversion between stored and received counts. ReadTableListing yields a listing,
 * ReceivedCounts turns it into received counts, and StoredByIrdump goes the opposite way. Faulty
 * texts are checked through the error string alone.
 */
#include "export/table_listing.h"

#include <gtest/gtest.h>

namespace {

// The worked example's file of each program: the same capture as stored.
constexpr const char* kIrdumpFile =
    "IR_Tab:\t.db  23, 58, 145, 2\r\n.EQU\tToleranz  =  7\r\n.EQU\tIR_Low_size  =  3\r\n"
    ".EQU\tIR_High_size =  3\r\n \r\n.ifdef debug\r\nIr_Werte:\t.dw   0xFF14\r\n"
    "\t.dw   0x011A\r\n\t.dw   0x008B\r\n\t.dw   0x0011\r\n.endif\r\n";
// There is no Toleranz constant and no .ifdef here, and the test expects tolerance 6 and
// uncorrected counts for it.
constexpr const char* kFixtolFile =
    "IR_Tab:\t.db  23, 58, 145, 2\r\n.EQU\tIR_Low_size  =  3\r\n.EQU\tIR_High_size =  3\r\n"
    " \r\nIr_Werte:\t.dw   0xFF14\r\n\t.dw   0x011A\r\n\t.dw   0x008B\r\n\t.dw   0x0011\r\n";

TEST(TableListingTest, KnowsEachProgramsFileAndUndoesIrdumpsCorrection) {
  const exports::TableListing irdump = exports::ReadTableListing(kIrdumpFile, "IR_Dump.asm");
  EXPECT_EQ(irdump.error, "");
  EXPECT_TRUE(irdump.corrected);
  EXPECT_EQ(irdump.tolerance, 7);
  EXPECT_EQ(irdump.stored, (std::vector<uint16_t>{0xFF14, 282, 139, 17}));
  // Even positions got 2 more, odd ones 4 less.
  EXPECT_EQ(exports::ReceivedCounts(irdump), (std::vector<uint16_t>{0xFF12, 286, 137, 21}));
  const exports::TableListing fixtol = exports::ReadTableListing(kFixtolFile, "IR_Dump.asm");
  EXPECT_EQ(fixtol.error, "");
  EXPECT_FALSE(fixtol.corrected);
  EXPECT_EQ(fixtol.tolerance, 6);
  EXPECT_EQ(exports::ReceivedCounts(fixtol), (std::vector<uint16_t>{0xFF14, 282, 139, 17}));
}

TEST(TableListingTest, StoringByIrdumpIsTheInverseAndCountsFromEachRestart) {
  // The arithmetic wraps at 16 bits: in the odd positions 1 - 4 becomes 65533 and 3 - 4 becomes
  // 65535, while 0xFFF0 in an even one becomes 0xFFF2.
  const std::vector<uint16_t> received{0xFF12, 286, 137, 1, 0xFFF0, 3};
  EXPECT_EQ(exports::StoredByIrdump(received),
            (std::vector<uint16_t>{0xFF14, 282, 139, 65533, 0xFFF2, 65535}));
  exports::TableListing listing;
  listing.corrected = true;
  // Undoing the correction gives 0xFFFF - 2 = 0xFFFD and 2 + 4 = 6.
  listing.stored = {0xFFFF, 2};
  EXPECT_EQ(exports::ReceivedCounts(listing), (std::vector<uint16_t>{0xFFFD, 6}));
}

TEST(TableListingTest, FaultsNameTheLine) {
  // Lines count from 1, and the entry with only two digits is on the second.
  EXPECT_EQ(exports::ReadTableListing("Ir_Werte:\t.dw   0xFF14\r\n\t.dw   0x01\r\n", "f.asm").error,
            "f.asm:2: expected '.dw 0x' and four hex digits in the listing");
  EXPECT_EQ(
      exports::ReadTableListing(".EQU\tToleranz  =  x\r\nIr_Werte:\t.dw   0xFF14\r\n", "f.asm")
          .error,
      "f.asm:1: the constant Toleranz has no whole number");
  // The label is there but no entry follows it, so the fault belongs to the whole file and carries
  // no line number.
  EXPECT_EQ(exports::ReadTableListing(".ifdef debug\r\nIr_Werte:.endif\r\n", "f.asm").error,
            "f.asm: holds no durations");
  EXPECT_EQ(exports::ReadTableListing("IR_Tab:\t.db 1\r\n", "f.asm").error,
            "f.asm: has no listing Ir_Werte");
}

}  // namespace
