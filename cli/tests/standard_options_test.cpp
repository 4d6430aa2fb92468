/*
 * Pins down which standard option is found and how the help and version texts are laid out. The
 * help tests share one sample program, kHelp, and compare its text in full once and by its
 * beginning once.
 */
#include "cli/standard_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct FindCase {
  std::vector<std::string_view> args;
  std::optional<StandardOption> expected;
};

TEST(FindStandardOption, TakesTheFirstOfTheTwoBeforeTheEndOfTheOptions) {
  // The order of the arguments decides, so "--version" before "--help" gives the version. Names
  // must match whole: "--helpme" is not "--help".
  const std::vector<FindCase> cases = {
      {{}, std::nullopt},
      {{"--port", "3"}, std::nullopt},
      {{"--help"}, StandardOption::kHelp},
      {{"-h"}, StandardOption::kHelp},
      {{"--port", "3", "--version"}, StandardOption::kVersion},
      {{"--version", "--help"}, StandardOption::kVersion},
      {{"--", "--help"}, std::nullopt},
      {{"--helpme", "--versions"}, std::nullopt},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(FindStandardOption(c.args), c.expected) << c.args.size() << " arguments";
  }
}

// The about, options and exit status parts end in line breaks, as HelpText expects; the blank
// lines between the parts come from HelpText.
constexpr ProgramHelp kHelp{
    .program = "irtool",
    .arguments = "[OPTION]... FILE",
    .about = "Does one thing.\n",
    .options = "Input:\n  --in F          read F\n",
    .exit_status = "Exit status: 0 when done.\n",
};

TEST(HelpText, PutsTheUsageFirstTheStandardOptionsAfterTheProgramsOwnAndTheManualLast) {
  EXPECT_EQ(HelpText(kHelp),
            "Usage: irtool [OPTION]... FILE\n"
            "Does one thing.\n"
            "\n"
            "Input:\n"
            "  --in F          read F\n"
            "\n"
            "Other options:\n"
            "  --help          show this help and exit\n"
            "  --version       show the version and exit\n"
            "\n"
            "Exit status: 0 when done.\n"
            "\n"
            "The manual: man irtool\n");
}

TEST(HelpText, AProgramWithoutOptionsOfItsOwnListsTheTwoAsItsOptions) {
  ProgramHelp help = kHelp;
  // Without arguments the usage line must end right after the name, with no trailing space.
  help.arguments = "";
  help.options = "";
  const std::string text = HelpText(help);
  EXPECT_TRUE(text.starts_with("Usage: irtool\nDoes one thing.\n\nOptions:\n  --help ")) << text;
  EXPECT_EQ(text.find("Other options"), std::string::npos);
}

TEST(VersionText, NamesThePackageBesideAProgramOfAnotherName) {
  const std::string tool = VersionText("irsim");
  const std::string package = VersionText("irdump");
  // The check stops after "1.", so a new minor version does not break it.
  EXPECT_TRUE(tool.starts_with("irsim (irdump) 1.")) << tool;
  EXPECT_TRUE(package.starts_with("irdump 1.")) << package;
  EXPECT_NE(tool.find("GPL version 2 or later"), std::string::npos);
}

}  // namespace
