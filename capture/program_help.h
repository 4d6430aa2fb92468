/*
 * Holds the --help texts of both programs as compile-time constants; main picks one by
 * IRDUMP_FIXTOL and hands it to AnswerArgumentsOfPlainProgram before a screen opens. The texts
 * repeat facts that the code sets elsewhere, such as the table file's name, the prompts and the
 * exit codes, so a change there must be carried over here by hand. The -1 of kExitNoTableFile
 * appears as 255 because POSIX systems keep only the low eight bits of an exit status.
 */
#pragma once

#include "cli/standard_options.h"

namespace capture {

// What --help tells of the two programs; they take no other argument, since
// everything they need is asked for at their prompts.

inline constexpr std::string_view kExitStatusOfBoth =
    "Exit status: 0 after Escape, 255 when IR_Dump.asm cannot be created, 1 when\n"
    "there is neither a display nor a terminal to show the screen on, 2 for an\n"
    "argument; on the terminal screen 130 after Ctrl+C.\n";

// The port rule in the text follows PortDevicePath: without an entry COM3 in the folder, port 3 is
// /dev/ttyS2.
inline constexpr ProgramHelp kIrdumpHelp{
    .program = "irdump",
    .arguments = "[--help | --version]",
    .about =
        "Records the timing of an infrared remote control's signal from a measuring\n"
        "board on a serial port, and writes it as the AVR assembler table IR_Dump.asm\n"
        "into the current folder.\n"
        "\n"
        "irdump opens its window (without a desktop it draws on the terminal) and\n"
        "asks for the port number at \"Bitte Com Port eingeben\" and for the clustering\n"
        "tolerance in timer counts at \"Toleranz\" (6 is a good start). Every duration\n"
        "received prints a dot. The space bar shows the token table and the token\n"
        "sequence, writes IR_Dump.asm and starts the next capture; Escape during a\n"
        "capture ends irdump, which then prints how many captures it wrote and where.\n"
        "\n"
        "Port n is ~/.config/irdump/COMn when that exists (a link to the device),\n"
        "else /dev/ttyS<n-1>; on Windows it is COMn.\n",
    .options = "",
    .exit_status = kExitStatusOfBoth,
};

// The differences told here mirror kIrdumpFixtol: a fixed tolerance, uncorrected counts, one more
// token row and the plain table file, so both must change together.
inline constexpr ProgramHelp kIrdumpFixtolHelp{
    .program = "irdump-fixtol",
    .arguments = "[--help | --version]",
    .about =
        "The earlier form of irdump: records the timing of an infrared remote\n"
        "control's signal from a measuring board on a serial port, and writes it as\n"
        "the AVR assembler table IR_Dump.asm into the current folder.\n"
        "\n"
        "It asks only for the port number at \"Bitte Com Port eingeben\"; its tolerance\n"
        "is always 6 timer counts. It stores the counts as received, shows one more\n"
        "row in the token table (the first duration), and its IR_Dump.asm has neither\n"
        "the tolerance nor the .ifdef debug block. The space bar and Escape work as\n"
        "in irdump.\n"
        "\n"
        "Port n is ~/.config/irdump/COMn when that exists (a link to the device),\n"
        "else /dev/ttyS<n-1>; on Windows it is COMn.\n",
    .options = "",
    .exit_status = kExitStatusOfBoth,
};

}  // namespace capture
