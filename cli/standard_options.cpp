/*
 * Builds and prints the help and version texts that the programs share. FindStandardOption picks
 * the option, PrintStandardAnswer turns it into text and an exit status, and
 * AnswerArgumentsOfPlainProgram joins the two for programs without arguments of their own.
 */
#include "cli/standard_options.h"

#include <cstdio>

namespace {

constexpr std::string_view kPackage = "irdump";

constexpr std::string_view kStandardOptions =
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n";

constexpr std::string_view kLicence =
    "Copyright (C) 2026 the irdump authors.\n"
    "License GPLv2+: GNU GPL version 2 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

std::string UsageLine(const ProgramHelp& help) {
  std::string line = "Usage: " + std::string(help.program);
  if (!help.arguments.empty()) line += " " + std::string(help.arguments);
  return line + "\n";
}

int Print(const std::string& text, std::FILE* stream) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // The flush brings out a write error that buffering would hide until exit, and ferror catches
  // one that an earlier write left behind.
  return std::fflush(stream) == 0 && !std::ferror(stream) ? 0 : 1;
}

}  // namespace

std::optional<StandardOption> FindStandardOption(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    // What follows "--" is an operand, even if it reads "--help".
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return StandardOption::kHelp;
    if (arg == "--version") return StandardOption::kVersion;
  }
  return std::nullopt;
}

std::string HelpText(const ProgramHelp& help) {
  std::string text = UsageLine(help) + std::string(help.about) + "\n";
  // A program's own options come in groups under headings of their own.
  if (help.options.empty()) {
    text += "Options:\n";
  } else {
    // The options must end in a line break of their own; the one added here then makes the blank
    // line before the heading.
    text += std::string(help.options) + "\nOther options:\n";
  }
  text += std::string(kStandardOptions) + "\n" + std::string(help.exit_status) + "\n";
  return text + "The manual: man " + std::string(help.program) + "\n";
}

std::string VersionText(std::string_view program) {
  std::string name(program);
  // "irsim" becomes "irsim (irdump)", while "irdump" stays as it is.
  if (program != kPackage) name += " (" + std::string(kPackage) + ")";
  return name + " " + IRDUMP_VERSION + "\n" + std::string(kLicence);
}

int PrintStandardAnswer(StandardOption option, const ProgramHelp& help) {
  return Print(option == StandardOption::kHelp ? HelpText(help) : VersionText(help.program),
               stdout);
}

std::optional<int> AnswerArgumentsOfPlainProgram(std::span<const std::string_view> args,
                                                 const ProgramHelp& help) {
  if (args.empty()) return std::nullopt;
  // A standard option counts only when alone: "--help" with a second argument gets the usage line
  // and status 2.
  if (args.size() == 1) {
    if (const std::optional<StandardOption> option = FindStandardOption(args)) {
      return PrintStandardAnswer(*option, help);
    }
  }
  Print(UsageLine(help), stderr);
  return 2;
}
