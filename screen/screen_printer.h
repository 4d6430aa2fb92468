#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "screen/screen_state.h"

namespace screen {

// Drawing on a ScreenState; the caller holds the lock.

struct PrintOutcome {
  int beeps = 0;    // code 7 characters met, to be sounded after the lock is released
  int scrolls = 0;  // rows the screen moved up
};

// Paints the whole surface in the background (every cell blank, the rows
// below the grid in that colour), puts the
// cursor home and sets the print column to 0.
void ClearState(ScreenState& state);

// Prints a run of characters at the cursor: controls 7, 8, 9, 10 and 13,
// glyphs for all other codes, wrapping after the last column and scrolling
// at the bottom. A scroll put off by a filled bottom-right cell is made
// before the first character; an empty run changes nothing. A long run that
// scrolls the whole screen away is followed first by its cursor alone, and
// drawn from where the last 37 scrolls begin: what it printed before those
// would not stay on the screen.
PrintOutcome PrintOnState(ScreenState& state, std::string_view text);
// The same with byte i in colours[i] (as many colours as bytes), as though
// each byte were printed after setting its colour; the last colour stays in
// force.
PrintOutcome PrintOnState(ScreenState& state, std::string_view text,
                          std::span<const uint8_t> colours);

}  // namespace screen
