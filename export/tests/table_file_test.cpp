/*
 * Checks the bytes that WriteTableFile produces and the outcome it returns when it fails. The
 * fixture gives each test its own folder and path; its Write helper expects success without a
 * message and reads the file back, and Lines cuts the bytes at CR LF for checks by line. Captures
 * come from the support helpers and are then altered directly where a test needs a leftover entry
 * or an excessive count. The failure tests call the writer themselves, because they expect a
 * message and a silent standard error.
 */
#include "export/table_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/captures.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A last piece without CR LF is kept, but an ending CR LF adds no empty line: "a\r\nb" gives two
// lines and "a\r\n" gives one. A lone LF stays inside its line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) {
    lines.push_back(bytes.substr(start));
  }
  return lines;
}

class TableFileTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("table_file_test_" + std::to_string(::getpid()) + "_" +
                                        test->test_suite_name() + "_" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "IR_Dump.asm").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the file and expects success without a message.
  std::string Write(const analysis::ProgramTables& tables, exports::TableFileForm form) {
    const exports::TableFileOutcome outcome = exports::WriteTableFile(tables, form, path_);
    EXPECT_EQ(outcome.result, exports::TableFileResult::Written);
    EXPECT_EQ(outcome.message, "");
    return ReadBytes(path_);
  }

  fs::path dir_;
  std::string path_;
};

// Both forms go to the same path, so the second write also replaces the first file.
TEST_F(TableFileTest, WorkedExampleMatchesTheExpectedFilesOfBothPrograms) {
  const auto tables = WorkedExampleCapture();
  EXPECT_EQ(Write(*tables, exports::TableFileForm::Guarded),
            ReadBytes(fs::path(IRDUMP_GOLDEN_DIR) / "irdump_worked_example.asm"));
  EXPECT_EQ(Write(*tables, exports::TableFileForm::Plain),
            ReadBytes(fs::path(IRDUMP_GOLDEN_DIR) / "fixtol_worked_example.asm"));
}

// The expected lines follow one pattern. An entry whose sum with the tolerance is at most 255 is
// written as that sum; from the first larger one on, the entry's own high byte plus 1 is written.
// With tolerance 6, 249 gives 255, but 250 gives 0 + 1 = 1. An odd number of entries is padded
// with ",0".
struct TableLineCase {
  const char* name;
  int32_t tolerance;
  std::vector<uint16_t> tokens;
  // Comes right after the tokens, at index TokenCount. It is written when every token is low: 17
  // with 65300 behind it gives 23 and 255 + 1 = 256.
  uint16_t extra;
  // What an earlier capture left one past the extra entry.
  uint16_t leftover;
  std::string table_line;
  // The number of low entries; high_size is the index of the last entry written. Five entries with
  // three low ones give 3 and 4.
  int32_t low_size;
  int32_t high_size;
};

TEST_F(TableFileTest, TableLineAndSizes) {
  const std::vector<TableLineCase> cases = {
      {"five tokens", 6, {17, 52, 140, 281, 1250}, 65300, 0, " 23, 58, 146, 2, 5,0", 3, 4},
      {"255 is still low", 6, {249, 300}, 65300, 0, " 255, 2", 1, 1},
      {"256 is high", 6, {250, 300}, 65300, 0, " 1, 2", 0, 1},
      {"first token high", 6, {300, 600, 1250}, 65300, 0, " 2, 3, 5,0", 0, 2},
      {"not clamped to a byte", 6, {65280, 65535}, 65300, 0, " 256, 256", 0, 1},
      {"single high token", 6, {300}, 17, 0, " 2,0", 0, 0},
      {"single low token, extra high", 6, {17}, 65300, 0, " 23, 256", 1, 1},
      {"negative tolerance", -20, {17, 300}, 65300, 0, "-3, 2", 1, 1},
      {"tolerance sum wraps", 2147483647, {17}, 65300, 0, "-2147483632,-2147418349, 1,0", 2, 2},
      {"every entry low", 6, {17, 52}, 30, 1000, " 23, 58, 36, 4", 3, 3},
      {"every entry low, nothing left over", 6, {17}, 30, 0, " 23, 36, 1,0", 2, 2},
  };
  for (const TableLineCase& item : cases) {
    auto tables = MakeCapture(item.tolerance, item.tokens, item.extra, {17});
    // Reached only when the tokens and the extra entry are all low: a leftover of 1000 is then
    // written as 3 + 1 = 4, and one of 0 as 1.
    tables->TokenTable[tables->TokenCount + 1] = item.leftover;
    const std::vector<std::string> lines = Lines(Write(*tables, exports::TableFileForm::Guarded));
    // The checks below index four lines, so a shorter file has to stop the test here.
    ASSERT_GE(lines.size(), 4u) << item.name;
    EXPECT_EQ(lines[0], "IR_Tab:\t.db " + item.table_line) << item.name;
    // A number that is not negative has a space where the minus sign would stand.
    EXPECT_EQ(lines[1], ".EQU\tToleranz  = " + std::string(item.tolerance >= 0 ? " " : "") +
                            std::to_string(item.tolerance))
        << item.name;
    EXPECT_EQ(lines[2], ".EQU\tIR_Low_size  =  " + std::to_string(item.low_size)) << item.name;
    EXPECT_EQ(lines[3], ".EQU\tIR_High_size =  " + std::to_string(item.high_size)) << item.name;
  }
}

// With no tokens the extra entry sits at index 0. 5000 + 6 is above 255, so 5000 / 256 + 1 = 20 is
// the one value written, padded with ",0", and both sizes are 0.
TEST_F(TableFileTest, TokenCountWrappedToZeroReadsOnlyTheFirstEntry) {
  auto tables = MakeCapture(6, {}, 5000, {17});
  const std::vector<std::string> lines = Lines(Write(*tables, exports::TableFileForm::Guarded));
  EXPECT_EQ(lines[0], "IR_Tab:\t.db  20,0");
  EXPECT_EQ(lines[2], ".EQU\tIR_Low_size  =  0");
  EXPECT_EQ(lines[3], ".EQU\tIR_High_size =  0");
}

TEST_F(TableFileTest, ListingShowsFourHexadecimalDigits) {
  // The values lie on both sides of each change in the number of hex digits, so a missing leading
  // zero would show.
  const auto tables = MakeCapture(6, {17, 300}, 0, {0, 15, 16, 255, 256, 4095, 4096, 65535});
  const std::vector<std::string> lines = Lines(Write(*tables, exports::TableFileForm::Guarded));
  // Six lines come before the listing: the table, three constants, the line with a single space
  // and .ifdef.
  const std::vector<std::string> listing(lines.begin() + 6, lines.end());
  EXPECT_THAT(listing,
              testing::ElementsAre("Ir_Werte:\t.dw   0x0000", "\t.dw   0x000F", "\t.dw   0x0010",
                                   "\t.dw   0x00FF", "\t.dw   0x0100", "\t.dw   0x0FFF",
                                   "\t.dw   0x1000", "\t.dw   0xFFFF", ".endif"));
}

// No pulse means that nothing follows the label, yet .endif may not end up on the label's line.
// The plain form has neither the tolerance nor the debug condition, and ends without a line break.
TEST_F(TableFileTest, EmptyCaptureKeepsEndifOnItsOwnLine) {
  const auto tables = EmptyCapture();
  EXPECT_EQ(Write(*tables, exports::TableFileForm::Guarded),
            "IR_Tab:\t.db  6, 1\r\n"
            ".EQU\tToleranz  =  6\r\n"
            ".EQU\tIR_Low_size  =  1\r\n"
            ".EQU\tIR_High_size =  1\r\n"
            " \r\n"
            ".ifdef debug\r\n"
            "Ir_Werte:\r\n"
            ".endif\r\n");
  EXPECT_EQ(Write(*tables, exports::TableFileForm::Plain),
            "IR_Tab:\t.db  6, 1\r\n"
            ".EQU\tIR_Low_size  =  1\r\n"
            ".EQU\tIR_High_size =  1\r\n"
            " \r\n"
            "Ir_Werte:");
}

TEST_F(TableFileTest, PulseCountBeyondTheTableListsTheWholeTable) {
  auto tables = MakeCapture(6, {17, 300}, 0, {});
  // A distinct last entry proves that the listing reaches the end of the table and stops there,
  // although the count claims 5000 more.
  tables->PulseTable.back() = 0xBEEF;
  tables->PulseCount = analysis::kPulseTableSize + 5000;
  const std::vector<std::string> lines = Lines(Write(*tables, exports::TableFileForm::Guarded));
  // Six lines before the listing, one per entry and .endif. The first entry shares its line with
  // the label, which therefore adds none.
  ASSERT_EQ(lines.size(), 6u + analysis::kPulseTableSize + 1u);
  EXPECT_EQ(lines[lines.size() - 2], "\t.dw   0xBEEF");
  EXPECT_EQ(lines.back(), ".endif");
}

TEST_F(TableFileTest, ReplacesALongerExistingFile) {
  // If the old file were overwritten without being cut, the rest of the x's would follow the new
  // contents.
  std::ofstream(path_, std::ios::binary) << std::string(100000, 'x');
  const auto tables = WorkedExampleCapture();
  EXPECT_EQ(Write(*tables, exports::TableFileForm::Guarded),
            ReadBytes(fs::path(IRDUMP_GOLDEN_DIR) / "irdump_worked_example.asm"));
}

// The writer only returns its failure: the caller reports it in one place,
// and nothing reaches standard error behind a screen drawn there.
TEST_F(TableFileTest, FileThatCannotBeCreatedIsReturnedWithItsMessage) {
  // A directory of the file's name cannot be opened for writing, not even by root.
  fs::create_directory(path_);
  const auto tables = WorkedExampleCapture();
  testing::internal::CaptureStderr();
  const exports::TableFileOutcome outcome =
      exports::WriteTableFile(*tables, exports::TableFileForm::Guarded, path_);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(outcome.result, exports::TableFileResult::OpenFailed);
  EXPECT_EQ(outcome.message, "ERROR: opening file " + path_);
}

TEST_F(TableFileTest, FullDiskIsReturnedWithItsMessage) {
  // A short file fails only when the close flushes it; a long one already while writing.
  auto long_capture = MakeCapture(6, {17, 300}, 0, {});
  long_capture->PulseCount = analysis::kPulseTableSize;
  // The list owns both captures, and unique_ptr cannot be copied out of it, hence the loop by
  // reference.
  for (const auto& tables : {WorkedExampleCapture(), std::move(long_capture)}) {
    testing::internal::CaptureStderr();
    // On Linux /dev/full can be opened like a file, but writing to it fails with "no space left".
    // The failure must therefore come back as WriteFailed and not as OpenFailed.
    const exports::TableFileOutcome outcome =
        exports::WriteTableFile(*tables, exports::TableFileForm::Guarded, "/dev/full");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(outcome.result, exports::TableFileResult::WriteFailed);
    EXPECT_EQ(outcome.message, "ERROR: writing file /dev/full");
  }
}

}  // namespace
