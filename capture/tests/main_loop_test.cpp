/*
 * Runs the whole capture loop against a scripted serial port and a screen in memory, and checks
 * prompts, stored durations, screen rows, the table file and the return value. A test scripts the
 * port's openings in order and queues answers and keys: Space ends a capture with its analysis and
 * the port opens again, Escape ends the program. The kLook key makes a waiting prompt beep; the
 * beep handler then takes a snapshot of the screen and queues the next batch of keys, so one test
 * can follow several prompts step by step. The fixture's Run passes a clock that moves only when
 * the test moves it.
 */
#include "capture/main_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/program_tables.h"
#include "screen/tests/support/text_screen_inspector.h"
#include "screen/text_screen.h"
#include "support/fake_serial_port.h"

namespace {

using namespace screen;

constexpr int32_t kEscape = 27;
constexpr int32_t kSpace = ' ';
// Keys without a character are a number times 256 plus 255, F1 for example 59 * 256 + 255 = 15359,
// which keeps them apart from the one-byte characters.
constexpr int32_t kCloseButton = 107 * 256 + 255;
constexpr int32_t kF1 = 59 * 256 + 255;
// Delete on an empty answer beeps; the tests use the beep to look at the
// screen while a prompt waits, and to queue the keys that follow.
constexpr int32_t kLook = 83 * 256 + 255;

// Follows "COM" and the number read from the port prompt, so the answer 3 must open
// "COM3:38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME".
const std::string kSettings = ":38400,N,8,1,CS0,DS0,CD0,RS,BIN,ME";
const std::string kCaptureHint =
    "Taste an der Fernbedienung druecken, danach die SpaceTaste zum Auswerten";
const std::string kOpenFailed = "Fehler: Der Port konnte nicht geoeffnet werden!";
const std::string kToleranceRefused = "Fehler: Die Toleranz muss zwischen 1 und 1073709056 liegen!";

// The worked example as it lies in PulseTable after the capture.
const std::vector<uint16_t> kWorkedExample = {65300, 282, 139, 17, 18, 17, 52, 18, 16, 53, 17};

std::string TrimmedRow(const TextScreen& screen, int row) {
  std::string text = RowText(screen, row);
  // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the row compares equal to "".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> Rows(const TextScreen& screen, int first, int count) {
  std::vector<std::string> rows;
  for (int row = first; row < first + count; ++row) rows.push_back(TrimmedRow(screen, row));
  return rows;
}

// The bytes the microcontroller sends for durations that are to be stored
// as `stored` by `build`.
std::vector<uint8_t> BytesFor(const std::vector<uint16_t>& stored,
                              const capture::ProgramVariant& variant) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < stored.size(); ++i) {
    uint16_t raw = stored[i];
    // Undoes the correction that storing applies: +2 at an even index, -4 at an odd one. Stored
    // 282 at index 1 is sent as 286, the bytes 1 and 30; stored 65300 at index 0 is sent as 65298,
    // the bytes 255 and 18, whose high byte makes it a restart value.
    if (variant.counts == capture::CountCorrection::ByPosition)
      raw = static_cast<uint16_t>(i % 2 == 0 ? raw - 2 : raw + 4);
    bytes.push_back(static_cast<uint8_t>(raw >> 8));
    bytes.push_back(static_cast<uint8_t>(raw & 0xFF));
  }
  return bytes;
}

std::string FileBytes(const std::filesystem::path& path) {
  // Binary mode, because the expected texts spell out each "\r\n". A file that cannot be opened
  // reads as empty.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class MainLoopTest : public testing::Test {
 protected:
  MainLoopTest() {
    std::string pattern = testing::TempDir() + "main_loop_XXXXXX";
    directory_ = mkdtemp(pattern.data());
    table_file_ = directory_ / "IR_Dump.asm";
    // The snapshot is taken before the next batch is queued, so it shows the prompt as it stood
    // when it beeped. Each beep uses up one batch; with none left it only takes the snapshot.
    beeper_.emplace(screen_, nullptr, [this] {
      snapshots_.push_back(Rows(screen_, 0, ScreenState::kRows));
      if (key_batches_.empty()) return;
      for (const int32_t key : key_batches_.front()) screen_.QueueKey(key);
      key_batches_.pop_front();
    });
  }
  ~MainLoopTest() override { std::filesystem::remove_all(directory_); }

  void Keys(const std::vector<int32_t>& keys) {
    for (const int32_t key : keys) screen_.QueueKey(key);
  }
  void Answer(const std::string& answer) { QueueAnswer(screen_, answer); }
  // Keys to queue when the next look has been taken.
  void KeysAfterLook(std::vector<int32_t> keys) { key_batches_.push_back(std::move(keys)); }

  // The clock stands still unless a test moves it, so that no look at the
  // keyboard depends on how fast the machine is.
  int Run(const capture::ProgramVariant& variant) {
    return capture::RunMainLoop(tables_, screen_, port_, variant, table_file_.string(),
                                [this] { return now_; });
  }

  // Members are initialised in the order of their declaration, so owned_ has to stand before
  // tables_, which refers to its object, and screen_ before port_, which is built from it.
  std::unique_ptr<analysis::ProgramTables> owned_ = std::make_unique<analysis::ProgramTables>();
  analysis::ProgramTables& tables_ = *owned_;
  TextScreen screen_;
  FakeSerialPort port_{screen_};
  std::filesystem::path directory_;
  std::filesystem::path table_file_;
  std::vector<std::vector<std::string>> snapshots_;
  std::deque<std::vector<int32_t>> key_batches_;
  std::chrono::steady_clock::time_point now_;
  // Declared last so that it is destroyed first: its beep handler uses screen_, snapshots_ and
  // key_batches_, which must outlive it.
  std::optional<ScreenListeners> beeper_;
};

TEST_F(MainLoopTest, IrdumpAsksForPortAndToleranceThenCaptures) {
  // The first look beeps at the port prompt and queues 3, Return and a second look. That one meets
  // the tolerance prompt, so snapshots_[1] shows the port already answered and the tolerance still
  // empty.
  Keys({kLook});
  KeysAfterLook({'3', '\r', kLook});
  KeysAfterLook({'6', '\r', kEscape});
  port_.ScriptOpening();

  EXPECT_EQ(Run(capture::kIrdump), 0);

  ASSERT_EQ(snapshots_.size(), 2u);
  EXPECT_EQ(snapshots_[0][0], "Bitte Com Port eingeben");
  EXPECT_EQ(std::vector<std::string>(snapshots_[1].begin(), snapshots_[1].begin() + 3),
            (std::vector<std::string>{"Bitte Com Port eingeben 3", "Toleranz", ""}));
  // The prompts are cleared away before the capture.
  EXPECT_EQ(Rows(screen_, 0, 2), (std::vector<std::string>{kCaptureHint, ""}));
  EXPECT_EQ(port_.OpenedSpecs(), std::vector<std::string>{"COM3" + kSettings});
  EXPECT_EQ(tables_.Tolerance, 6);
  // Escape closes the port; nothing is analysed or written.
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_EQ(port_.CloseCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(table_file_));
}

TEST_F(MainLoopTest, FixtolAsksForThePortOnlyUntilItOpens) {
  // A value that the program must overwrite: this variant has a fixed tolerance of 6 and does not
  // ask for it, so each answer below goes to the port prompt.
  tables_.Tolerance = 99;
  Answer("-2");
  Answer("");
  Answer("12abc");
  Keys({kEscape});
  port_.ScriptFailedOpening();
  port_.ScriptFailedOpening();
  port_.ScriptOpening();

  EXPECT_EQ(Run(capture::kIrdumpFixtol), 0);

  // The answer is read as a leading number: "-2" keeps its sign, an empty answer counts as 0, and
  // "12abc" stops at the letters and gives 12.
  EXPECT_EQ(port_.OpenedSpecs(), (std::vector<std::string>{"COM-2" + kSettings, "COM0" + kSettings,
                                                           "COM12" + kSettings}));
  EXPECT_EQ(tables_.Tolerance, 6);
  EXPECT_EQ(TrimmedRow(screen_, 0), kCaptureHint);
}

TEST_F(MainLoopTest, FailedOpenShowsTheMessageAboveTheNewPrompts) {
  // Port 0 fails to open, and both prompts come again. The tolerance of 5 given here must not
  // survive: the 7 of the second round is what counts in the end.
  Answer("0");
  Answer("5");
  Keys({kLook});
  KeysAfterLook({'3', '\r', kLook});
  KeysAfterLook({'7', '\r', kEscape});
  port_.ScriptFailedOpening();
  port_.ScriptOpening();

  EXPECT_EQ(Run(capture::kIrdump), 0);

  ASSERT_EQ(snapshots_.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(snapshots_[1].begin(), snapshots_[1].begin() + 4),
            (std::vector<std::string>{kOpenFailed, "Bitte Com Port eingeben 3", "Toleranz", ""}));
  EXPECT_EQ(port_.OpenedSpecs(),
            (std::vector<std::string>{"COM0" + kSettings, "COM3" + kSettings}));
  EXPECT_EQ(tables_.Tolerance, 7);
  EXPECT_EQ(Rows(screen_, 0, 2), (std::vector<std::string>{kCaptureHint, ""}));
}

TEST_F(MainLoopTest, AFailedOpenIsExplainedBesideTheScreen) {
  // Three rounds of answers for three attempts to open. Only the first failure comes with a
  // reason, so exactly one report is expected although two openings fail.
  for (int prompts = 0; prompts < 3; ++prompts) {
    Answer("3");
    Answer("6");
  }
  Keys({kEscape});
  port_.ScriptFailedOpening("COM3 (/dev/ttyS2): Permission denied");
  port_.ScriptFailedOpening();  // nothing known: nothing to report
  port_.ScriptOpening();
  std::vector<std::string> reports;

  EXPECT_EQ(
      capture::RunMainLoop(
          tables_, screen_, port_, capture::kIrdump, table_file_.string(), [this] { return now_; },
          [&reports](const std::string& reason) { reports.push_back(reason); }),
      0);
  EXPECT_EQ(reports, std::vector<std::string>{"COM3 (/dev/ttyS2): Permission denied"});
}

TEST_F(MainLoopTest, ToleranceOutsideTheWorkingRangeIsAskedAgain) {
  // The port's answer is kept while only the tolerance is asked again, so a single opening is
  // enough. 0, -5 and 1073709057 are refused in turn, and 1073709056, the upper bound itself, is
  // accepted.
  Answer("3");
  Answer("0");
  Keys({kLook});
  KeysAfterLook({'-', '5', '\r', kLook});
  std::vector<int32_t> too_large(std::begin("1073709057"), std::end("1073709057") - 1);
  too_large.insert(too_large.end(), {'\r', kLook});
  KeysAfterLook(too_large);
  std::vector<int32_t> largest(std::begin("1073709056"), std::end("1073709056") - 1);
  largest.insert(largest.end(), {'\r', kEscape});
  KeysAfterLook(largest);
  port_.ScriptOpening();

  EXPECT_EQ(Run(capture::kIrdump), 0);

  // One look follows each of the three refusals. The last snapshot therefore holds each refused
  // answer with its message below it, and then the prompt that is still open.
  ASSERT_EQ(snapshots_.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(snapshots_[2].begin(), snapshots_[2].begin() + 9),
            (std::vector<std::string>{"Bitte Com Port eingeben 3", "Toleranz 0", kToleranceRefused,
                                      "Toleranz -5", kToleranceRefused, "Toleranz 1073709057",
                                      kToleranceRefused, "Toleranz", ""}));
  EXPECT_EQ(tables_.Tolerance, 1073709056);
  EXPECT_EQ(port_.OpenedSpecs().size(), 1u);
}

struct WorkedExample {
  capture::ProgramVariant variant;
  std::vector<std::string> screen;
  std::string file;
};

// The durations of kWorkedExample in hexadecimal, FF14 being 65300 and 011A being 282. Both
// variants list the values as stored, so the same listing serves both files.
std::string Listing() {
  std::string listing;
  for (const char* word :
       {"FF14", "011A", "008B", "0011", "0012", "0011", "0034", "0012", "0010", "0035", "0011"}) {
    listing += std::string("\t.dw   0x") + word + "\r\n";
  }
  return listing;
}

// The times fit count * 32 - 3.2 microseconds: 17 gives 540.8 uS. Milliseconds are cut after one
// decimal and not rounded, so 52, which gives 1660.8 uS, shows as 1.6 mS.
const std::vector<std::string> kTokenRows = {
    "Token Zaehler   Zeit",     " 0     17       540.8 uS", " 1     52         1.6 mS",
    " 2     139        4.4 mS", " 3     282        9.0 mS",
};

TEST_F(MainLoopTest, WorkedExampleFromBytesToScreenAndFile) {
  // With a tolerance of 6, the counts 16 to 18 share token 0, and 52 and 53 share token 1. The
  // eleven durations become 4 3 2 0 0 0 1 0 0 1 0, and a further 0 completes the last pair. Token
  // 4, the restart value, appears in the pairs but has no row of its own here.
  std::vector<std::string> irdump_screen = kTokenRows;
  irdump_screen.insert(irdump_screen.end(),
                       {std::string(93, '_'), "4 3  2 0  0 0  1 0  0 1  0 0", kCaptureHint, ""});
  std::vector<std::string> fixtol_screen = kTokenRows;
  // This variant does list the restart value: 65300 * 32 - 3.2 is 2089596.8 uS, cut to 2089.5 mS.
  fixtol_screen.insert(fixtol_screen.end(), {" 4     65300   2089.5 mS", std::string(93, '_'),
                                             "4 3  2 0  0 0  1 0  0 1  0 0", kCaptureHint, ""});
  // The first three numbers after .db are the token counts with the tolerance added: 17 + 6 = 23,
  // 52 + 6 = 58 and 139 + 6 = 145. The irdump file also names the tolerance and wraps the listing
  // in .ifdef debug; the other file has neither.
  const WorkedExample cases[] = {
      {capture::kIrdump, irdump_screen,
       "IR_Tab:\t.db  23, 58, 145, 2\r\n.EQU\tToleranz  =  6\r\n.EQU\tIR_Low_size  =  3\r\n"
       ".EQU\tIR_High_size =  3\r\n \r\n.ifdef debug\r\nIr_Werte:" +
           Listing() + ".endif\r\n"},
      {capture::kIrdumpFixtol, fixtol_screen,
       "IR_Tab:\t.db  23, 58, 145, 2\r\n.EQU\tIR_Low_size  =  3\r\n"
       ".EQU\tIR_High_size =  3\r\n \r\nIr_Werte:" +
           Listing()},
  };
  for (const WorkedExample& c : cases) {
    SCOPED_TRACE(c.variant.fixed_tolerance ? "irdump-fixtol" : "irdump");
    // Each variant gets new tables, a new screen and a new port, so nothing that the first run
    // left behind can make the second one pass.
    auto tables = std::make_unique<analysis::ProgramTables>();
    TextScreen screen;
    FakeSerialPort port(screen);
    QueueAnswer(screen, "3");
    if (!c.variant.fixed_tolerance) QueueAnswer(screen, "6");
    // Every byte waits before the keys are looked at.
    screen.QueueKey(kSpace);
    // Space ends the capture of the worked example, and Escape ends the one that follows on the
    // second opening. That makes two closes.
    screen.QueueKey(kEscape);
    port.ScriptOpening(BytesFor(kWorkedExample, c.variant));
    port.ScriptOpening();

    EXPECT_EQ(capture::RunMainLoop(*tables, screen, port, c.variant, table_file_.string()), 0);

    EXPECT_EQ(Rows(screen, 0, static_cast<int>(c.screen.size())), c.screen);
    EXPECT_EQ(FileBytes(table_file_), c.file);
    EXPECT_EQ(port.CloseCount(), 2);
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST_F(MainLoopTest, DotForEachDurationAndCorrectionCountedFromTheRestart) {
  Answer("3");
  Answer("6");
  // Four durations of 100, a restart value, two durations of 50.
  port_.ScriptOpening({0, 100, 0, 100, 0, 100, 0, 100, 255, 0, 0, 50, 0, 50}, [this] {
    // The restart value sets the count back, so the correction starts over at index 0: 65280 + 2 =
    // 0xFF02, then 50 - 4 = 46 and 50 + 2 = 52. The 96 in entry 3 is 100 - 4 from the fourth
    // duration sent.
    EXPECT_EQ(tables_.PulseCount, 3);
    EXPECT_EQ(tables_.PulseTable[0], 0xFF02);
    EXPECT_EQ(tables_.PulseTable[1], 46);
    EXPECT_EQ(tables_.PulseTable[2], 52);
    // Beyond the restarted capture the earlier entry stays.
    EXPECT_EQ(tables_.PulseTable[3], 96);
  });
  port_.ScriptOpening();
  port_.ScriptWait([this] {
    // Seven dots for seven byte pairs: the restart value gets one too, and the dots printed before
    // it stay.
    EXPECT_EQ(Rows(screen_, 0, 3), (std::vector<std::string>{kCaptureHint, ".......", ""}));
    Keys({kSpace, kEscape});
  });

  EXPECT_EQ(Run(capture::kIrdump), 0);
  EXPECT_EQ(port_.CloseCount(), 2);
}

TEST_F(MainLoopTest, SpaceBetweenTheTwoBytesDropsTheFirst) {
  Answer("3");
  Answer("6");
  // The first pair is stored as 0x10 + 2 = 0x12, and 0x01 is left as a high byte without its
  // partner. If it were carried over, the next capture would pair it with 0x00 and store 0x0102
  // instead of 0x22.
  port_.ScriptOpening({0x00, 0x10, 0x01}, [this] {
    EXPECT_EQ(tables_.PulseCount, 1);
    EXPECT_EQ(tables_.PulseTable[0], 0x12);
  });
  port_.ScriptWait([this] { Keys({kSpace}); });
  // The next capture starts again with a high byte.
  port_.ScriptOpening({0x00, 0x20}, [this] {
    EXPECT_EQ(tables_.PulseCount, 1);
    EXPECT_EQ(tables_.PulseTable[0], 0x22);
  });
  port_.ScriptWait([this] { Keys({kSpace}); });
  port_.ScriptOpening();
  port_.ScriptWait([this] { Keys({kEscape}); });

  EXPECT_EQ(Run(capture::kIrdump), 0);
  EXPECT_EQ(port_.CloseCount(), 3);
}

TEST_F(MainLoopTest, KeyPressedDuringTheAnalysisEndsTheNextCapture) {
  Answer("3");
  Answer("6");
  // This space ends the first capture. The callback queues a second one, which is already waiting
  // when the port opens again, and Escape ends the third capture.
  Keys({kSpace});
  port_.ScriptOpening({0, 40}, [this] { Keys({kSpace}); });
  // The waiting space is seen only once the bytes of this capture are read.
  port_.ScriptOpening({0, 40, 0, 41}, [this] {
    EXPECT_EQ(tables_.PulseCount, 2);
    Keys({kEscape});
  });
  port_.ScriptOpening();

  EXPECT_EQ(Run(capture::kIrdump), 0);
  // The same port is opened again without prompting.
  EXPECT_EQ(port_.OpenedSpecs(), std::vector<std::string>(3, "COM3" + kSettings));
}

// A line that does not pause for 100 seconds: every read finds the next
// byte waiting, and each byte takes a millisecond.
class FloodingPort : public FakeSerialPort {
 public:
  FloodingPort(TextScreen& screen, std::function<void()> byte_read)
      : FakeSerialPort(screen), byte_read_(std::move(byte_read)) {}
  // With a byte waiting at each look, the main loop gets no idle moment in which to turn to the
  // keyboard. The supply is limited all the same, so a loop that looks at keys only when idle
  // still comes to an end and then fails on the count of 25.
  bool ByteWaiting() override { return IsOpen() && bytes_left_ > 0; }
  bool ReadByte(uint8_t& byte) override {
    --bytes_left_;
    byte_read_();
    // A high byte of 0x10 is no restart value, so PulseCount grows by one with every two bytes.
    byte = 0x10;
    return true;
  }

 private:
  std::function<void()> byte_read_;
  int bytes_left_ = 100000;
};

TEST_F(MainLoopTest, AnEndlessStreamStillLetsTheSpaceBarAndEscapeThrough) {
  // Reading is the only thing that moves the clock here. After 50 reads now_ is 50 ms further on
  // and 25 byte pairs are stored, whatever the speed of the machine.
  FloodingPort flood(screen_, [this] { now_ += std::chrono::milliseconds(1); });
  Answer("3");
  Answer("6");
  Keys({kSpace});
  flood.ScriptOpening({}, [this] {
    // 50 bytes pass before the keyboard is looked at again.
    EXPECT_EQ(tables_.PulseCount, 25);
    Keys({kEscape});
  });
  flood.ScriptOpening();

  EXPECT_EQ(capture::RunMainLoop(tables_, screen_, flood, capture::kIrdump, table_file_.string(),
                                 [this] { return now_; }),
            0);
  EXPECT_EQ(flood.CloseCount(), 2);
  EXPECT_TRUE(std::filesystem::exists(table_file_));
}

TEST_F(MainLoopTest, SpaceBeforeAnyByteAnalysesAnEmptyCapture) {
  Answer("3");
  Answer("6");
  Keys({kSpace, kEscape});
  port_.ScriptOpening();
  port_.ScriptOpening();

  EXPECT_EQ(Run(capture::kIrdump), 0);
  // An empty capture still yields one token with count 0, whose time is 0 * 32 - 3.2 = -3.2 uS,
  // and one pair of tokens. The table file is written as well.
  EXPECT_EQ(Rows(screen_, 0, 5),
            (std::vector<std::string>{"Token Zaehler   Zeit", " 0     0         -3.2 uS",
                                      std::string(93, '_'), "0 0", kCaptureHint}));
  EXPECT_TRUE(std::filesystem::exists(table_file_));
}

TEST_F(MainLoopTest, OtherKeysAndTheCloseButtonAreIgnoredDuringACapture) {
  Answer("3");
  Answer("6");
  // These keys are queued before the first opening, and another close button follows during a
  // wait. The port has to stay open through both, until Escape.
  Keys({'a', kF1, kCloseButton, '\r'});
  port_.ScriptOpening();
  port_.ScriptWait([this] {
    EXPECT_TRUE(port_.IsOpen());
    Keys({kCloseButton});
  });
  port_.ScriptWait([this] { Keys({kEscape}); });

  EXPECT_EQ(Run(capture::kIrdump), 0);
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(table_file_));
}

TEST_F(MainLoopTest, EachTableFileWrittenIsReportedAndNoneThatCouldNotBeCreated) {
  Answer("3");
  Answer("6");
  Keys({kSpace});
  port_.ScriptOpening({0, 40}, [this] { Keys({kSpace}); });
  port_.ScriptOpening({0, 41}, [this] { Keys({kSpace}); });
  port_.ScriptOpening({0, 42}, [this] {
    // The file of the third capture cannot be created.
    std::filesystem::remove(table_file_);
    std::filesystem::create_directory(table_file_);
  });
  int written = 0;
  int opened = 0;

  EXPECT_EQ(capture::RunMainLoop(
                tables_, screen_, port_, capture::kIrdump, table_file_.string(),
                [this] { return now_; }, {},
                [&written](const analysis::ProgramTables& tables) {
                  // The capture that was written is still in the tables.
                  EXPECT_EQ(tables.PulseCount, 1);
                  ++written;
                },
                [&opened] { ++opened; }),
            -1);
  // The third opening is counted because it succeeded, but its file is not, so the two counts
  // differ by one.
  EXPECT_EQ(written, 2);
  EXPECT_EQ(opened, 3);
}

// A table file that cannot be created ends the program with -1; one that
// cannot be written (a full disk) lets the next capture start. Either way
// the message stands on the screen and goes where a failed open's reason goes.
TEST_F(MainLoopTest, TableFileFailuresAreShownAndReportedLikeAFailedOpen) {
  const std::string missing = (directory_ / "missing" / "IR_Dump.asm").string();
  // The first path lies in a folder that does not exist, so creating the file fails and the
  // program ends after one opening. On Linux /dev/full opens normally but refuses each write for
  // lack of space, so the loop goes on to a second opening, which Escape ends with 0.
  const struct {
    std::string file;
    std::string message;
    std::string report;  // the message and the reason, where one is known
    int exit_code;
    size_t opens;
  } cases[] = {
      {missing, "ERROR: opening file " + missing,
       "ERROR: opening file " + missing +
           ": no new file can be made in its folder: No such file or directory",
       -1, 1},
      {"/dev/full", "ERROR: writing file /dev/full", "ERROR: writing file /dev/full", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TextScreen screen;
    FakeSerialPort port{screen};
    QueueAnswer(screen, "3");
    QueueAnswer(screen, "6");
    screen.QueueKey(kSpace);
    screen.QueueKey(kEscape);
    port.ScriptOpening(BytesFor(kWorkedExample, capture::kIrdump));
    port.ScriptOpening();
    std::vector<std::string> reports;

    EXPECT_EQ(capture::RunMainLoop(
                  tables_, screen, port, capture::kIrdump, c.file, [this] { return now_; },
                  [&reports](const std::string& reason) { reports.push_back(reason); }),
              c.exit_code);
    EXPECT_EQ(reports, std::vector<std::string>{c.report});
    // Searched for in all rows, because the row it lands on depends on what the analysis has
    // drawn.
    EXPECT_THAT(Rows(screen, 0, ScreenState::kRows), testing::Contains(c.message));
    EXPECT_EQ(port.OpenedSpecs().size(), c.opens);
    EXPECT_FALSE(port.IsOpen());
  }
}

TEST_F(MainLoopTest, FullTableKeepsPrintingDotsButStoresNoMore) {
  Answer("3");
  Answer("6");
  std::vector<uint8_t> bytes;
  for (int i = 0; i < analysis::kPulseTableSize; ++i) bytes.insert(bytes.end(), {0, 100});
  port_.ScriptOpening(bytes, [this] {
    // All entries are used. The first and the last index, 0 and 10000, are both even, so 100 is
    // stored as 102 in either.
    EXPECT_EQ(tables_.PulseCount, analysis::kPulseTableSize);
    EXPECT_EQ(tables_.PulseTable[0], 102);
    EXPECT_EQ(tables_.PulseTable[analysis::kPulseTableSize - 1], 102);
  });
  port_.ScriptOpening();
  // 10001 dots after the hint line leave the cursor in column 1.
  port_.ScriptWait([this] {
    EXPECT_EQ(CursorColumn(screen_), 1);
    port_.Deliver({0, 200, 0, 201});
  });
  port_.ScriptWait([this] {
    // Two more byte pairs move the cursor from column 1 to 3 while PulseCount stands still: a
    // dropped duration still gets its dot.
    EXPECT_EQ(CursorColumn(screen_), 3);
    EXPECT_EQ(tables_.PulseCount, analysis::kPulseTableSize);
    Keys({kSpace, kEscape});
  });

  EXPECT_EQ(Run(capture::kIrdump), 0);
  // The listing holds the 10001 durations stored.
  const std::string file = FileBytes(table_file_);
  // The seven other line ends belong to IR_Tab, the three .EQU lines, the line with a single
  // blank, .ifdef and .endif. Ir_Werte: adds none, as the first .dw stands on the same line.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), analysis::kPulseTableSize + 7);
}

}  // namespace
