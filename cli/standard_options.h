#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The two options that every program of the tree answers alike, as GNU
// programs do: --help prints how to call the program, --version its version
// and licence, both on standard output, and the program ends.
enum class StandardOption { kHelp, kVersion };

// The first --help (or -h) or --version among `args`, whatever else they
// hold, up to a "--" that ends the options.
std::optional<StandardOption> FindStandardOption(std::span<const std::string_view> args);

// What --help prints, in parts; HelpText puts them together and adds the
// two standard options and where the manual is.
struct ProgramHelp {
  std::string_view program;    // "irsim"
  std::string_view arguments;  // after the program's name in the usage line
  std::string_view about;      // what the program does, ending in a line break
  std::string_view options;    // its own options in headed groups; empty when none
  std::string_view exit_status;
};

std::string HelpText(const ProgramHelp& help);
// "irsim (irdump) 1.0", then the copyright and the licence.
std::string VersionText(std::string_view program);

// Prints the help or the version to standard output. Returns the exit
// status: 0, or 1 when the text could not be written (a full disk).
int PrintStandardAnswer(StandardOption option, const ProgramHelp& help);

// For a program that takes no argument but the two standard options:
// nullopt when `args` is empty and the program is to run; otherwise the exit
// status after it printed the help, the version, or for any other argument
// a one-line usage on standard error (status 2).
std::optional<int> AnswerArgumentsOfPlainProgram(std::span<const std::string_view> args,
                                                 const ProgramHelp& help);
