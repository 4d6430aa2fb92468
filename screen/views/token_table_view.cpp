/*
 * Lists the token table on a cleared screen: a header, one coloured row for each entry with its
 * index, count and time, and a closing line. ShowTokenTable picks the number of rows and
 * ShowTokenRow prints one, choosing between microseconds and milliseconds by the size of the time.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/line_protocol.h"
#include "screen/palette.h"
#include "screen/print/print_forms.h"
#include "screen/views/views.h"

namespace views {

using namespace screen;
using namespace print;

namespace {

constexpr int32_t kHeaderColour = 15;
constexpr double kMicrosecondLimit = 1000.0;
constexpr double kMillisecondLimit = 999.0;
constexpr double kMicrosecondsPerMillisecond = 1000.0;
constexpr char kTimeField[] = "#####.#";
constexpr size_t kClosingLineLength = 93;

void ShowTokenRow(TextScreen& screen, int32_t index, uint16_t count) {
  screen.SetForeground(TokenColour(index));
  WriteInt32(screen, index, Separator::None);
  WriteText(screen, "     ", Separator::None);
  WriteUInt16(screen, count, Separator::NextZone);
  const double time = protocol::MicrosecondsOfCount(count);
  // No count gives a time between the two limits, so a row gets one form.
  if (time < kMicrosecondLimit) {
    WriteField(screen, kTimeField, time);
    WriteText(screen, " uS", Separator::LineBreak);
  }
  if (time > kMillisecondLimit) {
    WriteField(screen, kTimeField, time / kMicrosecondsPerMillisecond);
    WriteText(screen, " mS", Separator::LineBreak);
  }
}

}  // namespace

void ShowTokenTable(const analysis::ProgramTables& tables, TextScreen& screen,
                    TokenTableRows rows) {
  screen.ClearScreen();
  screen.SetForeground(kHeaderColour);
  WriteText(screen, "Token Zaehler", Separator::NextZone);
  WriteText(screen, "  Zeit", Separator::LineBreak);
  // The additional row reads TokenTable[TokenCount], so the table needs a valid entry there; with
  // no tokens that is entry 0, the only row.
  const int32_t count = tables.TokenCount + (rows == TokenTableRows::TokensAndNextEntry ? 1 : 0);
  for (int32_t index = 0; index < count; ++index) {
    ShowTokenRow(screen, index, tables.TokenTable[index]);
  }
  // The colour set by the last row stays in force, so the closing line needs its own.
  screen.SetForeground(kHeaderColour);
  WriteText(screen, std::string(kClosingLineLength, '_'), Separator::LineBreak);
}

}  // namespace views
