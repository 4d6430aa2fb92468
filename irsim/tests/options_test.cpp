/*
 * Checks how irsim's command line becomes an Options value or an error text. Each test hands a
 * list of arguments to ParseOptions and reads the result: the defaults, the two ways of writing a
 * value, the choice of trigger, and help or version. The error cases compare whole messages, so a
 * change of wording or of a limit in a message has to be made here as well.
 */
#include "irsim/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The views point into string literals, which outlive the call, so the result can be used after
// `args` is gone.
ParsedOptions Parse(std::vector<std::string_view> args) { return ParseOptions(args); }

TEST(OptionsTest, DefaultsSendNecFramesOnKeysAtLinePaceOnCom9) {
  const ParsedOptions parsed = Parse({});
  ASSERT_EQ(parsed.error, "");
  const Options& o = parsed.options;
  EXPECT_EQ(o.port, 9);
  EXPECT_EQ(o.coding, Coding::kNec);
  EXPECT_EQ(o.trigger, Trigger::kKeys);
  EXPECT_EQ(o.pace, Pace::kLine);
  // Both stay unset, not 0, when they are not given, which keeps an explicit 0 distinguishable
  // from no choice at all.
  EXPECT_FALSE(o.address || o.command);
  EXPECT_EQ(o.jitter, 1);
  EXPECT_EQ(o.skew, 1);
  EXPECT_EQ(o.seed, 1u);
}

TEST(OptionsTest, ReadsValuesAfterTheNameOrAnEqualsSign) {
  // The two ways of writing a value are mixed on purpose. The -2 after --skew has to be read as
  // its value although it starts with a dash, and the seed is 2^32 - 1, the largest allowed, which
  // a signed 32-bit number could not hold. The address is hexadecimal: 0x1F is 31.
  const ParsedOptions parsed =
      Parse({"--port=12", "--coding", "rc5", "--address", "0x1F", "--command=100", "--every", "2.5",
             "--pace", "fast", "--repeats", "3", "--jitter", "0", "--skew", "-2", "--seed",
             "4294967295"});
  ASSERT_EQ(parsed.error, "");
  const Options& o = parsed.options;
  EXPECT_EQ(o.port, 12);
  EXPECT_EQ(o.coding, Coding::kRc5);
  EXPECT_EQ(o.address, 31u);
  EXPECT_EQ(o.command, 100u);
  EXPECT_EQ(o.trigger, Trigger::kEvery);
  EXPECT_EQ(o.every, std::chrono::milliseconds(2500));
  EXPECT_EQ(o.pace, Pace::kFast);
  EXPECT_EQ(o.repeats, 3);
  EXPECT_EQ(o.jitter, 0);
  EXPECT_EQ(o.skew, -2);
  EXPECT_EQ(o.seed, 4294967295u);
}

TEST(OptionsTest, BurstAndReplayChooseTheirTrigger) {
  const ParsedOptions burst = Parse({"--burst", "150", "--coding", "sirc"});
  EXPECT_EQ(burst.error, "");
  EXPECT_EQ(burst.options.trigger, Trigger::kBurst);
  EXPECT_EQ(burst.options.burst, 150);
  EXPECT_EQ(burst.options.board, "");
  EXPECT_EQ(Parse({"--board", "atmega8-8mhz", "--every", "2"}).options.board, "atmega8-8mhz");
  // --format stands before the --replay that it depends on, so whether the two go together can
  // only be judged after all arguments have been read.
  const ParsedOptions replay =
      Parse({"--format", "c-array", "--replay", "cap.txt", "--port", "3", "--signal=rawData"});
  EXPECT_EQ(replay.error, "");
  EXPECT_EQ(replay.options.trigger, Trigger::kReplay);
  EXPECT_EQ(replay.options.replay_file, "cap.txt");
  EXPECT_EQ(replay.options.format, formats::CaptureFormat::kCArray);
  EXPECT_EQ(replay.options.signal, "rawData");
}

TEST(OptionsTest, HelpAndVersionWinOverEverythingElse) {
  // The faulty argument comes first in both lines, so parsing must not give up at the first error
  // before it has looked for --help and --version.
  EXPECT_EQ(Parse({"--bogus", "--help"}).standard_option, StandardOption::kHelp);
  EXPECT_EQ(Parse({"--port", "0", "--version"}).standard_option, StandardOption::kVersion);
}

struct BadCase {
  std::vector<std::string_view> args;
  const char* error;
};

class OptionErrorTest : public testing::TestWithParam<BadCase> {};

TEST_P(OptionErrorTest, ExplainsWhatIsWrong) {
  const ParsedOptions parsed = Parse(GetParam().args);
  EXPECT_EQ(parsed.error, GetParam().error);
  EXPECT_FALSE(parsed.standard_option);
}

// An address is checked twice: 0x10000 (65536) exceeds what any coding may be given and fails by
// itself, while 32 passes that check and fails only against the 0 to 31 of rc5. A missing value
// and an empty one, as in --port and --replay=, have different messages. Numbers must be used up
// completely, so 9x is not read as 9, and a seed of -1 is refused, not wrapped around.
INSTANTIATE_TEST_SUITE_P(
    Errors, OptionErrorTest,
    testing::Values(
        BadCase{{"--bogus"}, "unknown option '--bogus' (irsim --help lists them)"},
        BadCase{{"cap.txt"}, "unknown option 'cap.txt' (irsim --help lists them)"},
        BadCase{{"--port"}, "--port needs a value"},
        BadCase{{"--port", "0"}, "--port wants a whole number from 1 to 2147483647, not '0'"},
        BadCase{{"--port=9x"}, "--port wants a whole number from 1 to 2147483647, not '9x'"},
        BadCase{{"--seed", "-1"}, "--seed wants a whole number from 0 to 4294967295, not '-1'"},
        BadCase{{"--coding", "rc6"}, "--coding wants nec, rc5 or sirc, not 'rc6'"},
        // A control byte in a message would act on the user's terminal.
        BadCase{{"--coding", "x\x1b[2J"}, "--coding wants nec, rc5 or sirc, not 'x\\x1B[2J'"},
        BadCase{{"--pace", "slow"}, "--pace wants line or fast, not 'slow'"},
        BadCase{{"--address", "0x10000"},
                "--address wants a number from 0 to 65535 (decimal or 0x hex), not '0x10000'"},
        // The range depends on the coding, wherever --coding stands.
        BadCase{{"--address", "32", "--coding", "rc5"},
                "--address 32 is out of range for rc5 (0 to 31)"},
        BadCase{{"--command", "256"}, "--command 256 is out of range for nec (0 to 255)"},
        BadCase{{"--coding", "sirc", "--command", "128"},
                "--command 128 is out of range for sirc (0 to 127)"},
        BadCase{{"--every", "0.01"},
                "--every wants seconds from 0.05 to 86400 (up to three decimals), not '0.01'"},
        BadCase{{"--every", "1.2345"},
                "--every wants seconds from 0.05 to 86400 (up to three decimals), not '1.2345'"},
        BadCase{{"--burst", "0"}, "--burst wants a whole number from 1 to 10000, not '0'"},
        BadCase{{"--replay="}, "--replay wants a file name"},
        BadCase{{"--board="}, "--board wants a target such as atmega328p-16mhz"},
        BadCase{{"--every", "1", "--burst", "3"},
                "choose only one of --every, --burst and --replay"},
        BadCase{{"--format", "pulse"}, "--format applies only to --replay"},
        BadCase{{"--signal", "Power"}, "--signal applies only to --replay"},
        BadCase{{"--replay", "cap.txt", "--signal="}, "--signal wants the name of a signal"},
        BadCase{{"--replay", "cap.txt", "--format", "mode2"},
                "--format wants auto, counts, pulse, signed, flipper, pronto, c-array or lirc, "
                "not 'mode2'"},
        BadCase{{"--replay", "cap.txt", "--jitter", "0"},
                "--jitter does not apply to --replay, which sends the file's timings as they "
                "are"}));

}  // namespace
