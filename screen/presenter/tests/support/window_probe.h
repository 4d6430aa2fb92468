#pragma once

#include <string>

namespace presenter {

// What the window probes do, the same for every window they open:
//
//   keys TITLE DIR   shows known texts in known colours, then appends every
//                    queued key code to DIR/keys.txt and prints it; F2
//                    beeps; Ctrl+Q ends. DIR/expected.ppm is always what the
//                    window should show.
//   idle TITLE       shows a text and waits for the end of standard input.
//   which            prints "window" when a window opens, "none" otherwise.
//
// Runs the mode the arguments name; `program` names the probe in the usage.
int RunProbe(int argc, char** argv, const std::string& program);

}  // namespace presenter
