/*
 * Checks the text the program shows about a capture. Captured builds tables by feeding an encoded
 * frame through StoreDuration, and CaptureCoding must then name the coding found in them, or give
 * an empty string. The StatusLine test replays a run of events and compares the lines passed to
 * the callback with the expected list.
 */
#include "capture/status_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "protocol/byte_stream.h"
#include "remotes/encoders.h"

namespace {

// A capture as the main loop stores it: a restart value, then the frame.
std::unique_ptr<analysis::ProgramTables> Captured(const std::vector<remotes::Nanos>& frame,
                                                  capture::CountCorrection counts) {
  auto tables = std::make_unique<analysis::ProgramTables>();
  // The high byte 0xFF makes StoreDuration start again at entry 0, so the frame's first duration
  // lands in entry 1. By position, 0xFFF0 is stored as 0xFFF2.
  std::vector<uint16_t> received{0xFFF0};
  for (const remotes::Nanos length : frame)
    received.push_back(static_cast<uint16_t>(protocol::CountOf(length)));
  for (const uint16_t count : received) {
    capture::StoreDuration(*tables, counts, static_cast<uint8_t>(count >> 8),
                           static_cast<uint8_t>(count));
  }
  return tables;
}

TEST(CaptureCoding, NamesTheFrameWhateverTheStorageOfItsCounts) {
  const std::vector<remotes::Nanos> nec =
      remotes::EncodeFrame({remotes::Protocol::kNec, 0x04, 0x08});
  // The correction that stored the counts must also be passed to CaptureCoding, because by
  // position the same frame leaves different numbers in the table.
  for (const capture::CountCorrection counts :
       {capture::CountCorrection::ByPosition, capture::CountCorrection::None}) {
    EXPECT_EQ(capture::CaptureCoding(*Captured(nec, counts), counts),
              "NEC: address 0x04, command 0x08");
  }
  const std::vector<remotes::Nanos> rc5 =
      remotes::EncodeFrame({remotes::Protocol::kRc5, 3, 12, true});
  // rfind with position 0 can match only at the start, so 0 means the text begins with "RC5: ";
  // the rest is left open.
  EXPECT_EQ(capture::CaptureCoding(*Captured(rc5, capture::CountCorrection::ByPosition),
                                   capture::CountCorrection::ByPosition)
                .rfind("RC5: ", 0),
            0u);
}

TEST(CaptureCoding, IsEmptyForNoCodingAndForNoCapture) {
  using std::chrono::microseconds;
  const std::vector<remotes::Nanos> noise{microseconds(300), microseconds(900), microseconds(300)};
  EXPECT_EQ(capture::CaptureCoding(*Captured(noise, capture::CountCorrection::None),
                                   capture::CountCorrection::None),
            "");
  EXPECT_EQ(capture::CaptureCoding(analysis::ProgramTables{}, capture::CountCorrection::ByPosition),
            "");
}

TEST(StatusLine, SaysWhatHappenedLastAndKeepsTheFileOverTheNextOpenOfItsPort) {
  std::vector<std::string> shown;
  capture::StatusLine status("irdump",
                             [&shown](const std::string& line) { shown.push_back(line); });
  status.PortOpened("COM3 (/dev/ttyS2)");
  status.TableWritten("/home/me/IR_Dump.asm", "NEC: address 0x04, command 0x08");
  // Six events give five lines: this repeated open of COM3 adds none, so the written file stays on
  // show. The later open of COM4, another port, does add one.
  status.PortOpened("COM3 (/dev/ttyS2)");  // the next capture
  status.Failed("COM3 (/dev/ttyS2): No such file or directory");
  status.PortOpened("COM4 (/dev/ttyS3)");
  // With an empty coding the line ends after "written", without a comma.
  status.TableWritten("/home/me/IR_Dump.asm", "");
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "irdump: COM3 (/dev/ttyS2) open, waiting for the remote control",
                       "irdump: /home/me/IR_Dump.asm written, NEC: address 0x04, command 0x08",
                       "irdump: COM3 (/dev/ttyS2): No such file or directory",
                       "irdump: COM4 (/dev/ttyS3) open, waiting for the remote control",
                       "irdump: /home/me/IR_Dump.asm written",
                   }));
}

}  // namespace
