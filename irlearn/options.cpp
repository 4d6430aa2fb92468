/*
 * Parses irlearn's arguments into LearnOptions and holds the help text. The parser walks the
 * arguments once and stops at the first error, which it leaves as text in the options instead of
 * printing it. Rules that involve several options are checked after the walk, because options may
 * come in any order and --port decides what the plain arguments mean: names of keys with it, files
 * without it.
 */
#include "irlearn/options.h"

#include <charconv>

#include "irlearn/dialogue.h"

namespace irlearn {

namespace {

// The limits appear as plain numbers in the error messages and the help text too, so a change here
// has to be made there as well.
constexpr int32_t kMostTolerance = 1000;
constexpr int32_t kMostPort = 255;

std::optional<int32_t> WholeNumber(std::string_view text, int32_t min, int32_t max) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12x" stops at the x and is refused, as are an empty
  // text, a leading "+" and a value too large for int32_t.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// Good for one Parse call, since the options and any error gathered are not reset.
class Parser {
 public:
  explicit Parser(std::span<const std::string_view> args) : args_(args) {}

  LearnOptions Parse() {
    options_.standard_option = FindStandardOption(args_);
    if (options_.standard_option) return options_;
    bool options_end = false;
    // next_ is a member because Option moves it forward when it takes the following argument as
    // its value.
    for (next_ = 0; next_ < args_.size() && options_.error.empty(); ++next_) {
      const std::string_view arg = args_[next_];
      // A lone "-" is a plain argument, and so is everything after "--", even if it begins with a
      // dash.
      if (options_end || !arg.starts_with("-") || arg == "-") {
        options_.arguments.emplace_back(arg);
      } else if (arg == "--") {
        options_end = true;
      } else {
        Option(arg);
      }
    }
    if (options_.error.empty()) CheckArguments();
    return options_;
  }

 private:
  void Option(std::string_view arg) {
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Splits at the first "=", so "--port=3" gives the name --port and the value 3, and a later
    // "=" stays part of the value. "--port=" has an empty value, not a missing one, and does not
    // reach for the next argument.
    if (const size_t equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    // Checked before a value is fetched, so an unknown option is reported as such even when it is
    // the last argument.
    if (name != "--port" && name != "--tolerance" && name != "--name" && name != "--from") {
      options_.error = "unknown option " + std::string(arg);
      return;
    }
    if (!value) {
      if (next_ + 1 >= args_.size()) {
        options_.error = std::string(name) + " wants a value";
        return;
      }
      // Takes the next argument whatever it begins with; the loop in Parse then goes on behind it.
      // "--port 3 POWER" leaves POWER as the next argument to read.
      value = args_[++next_];
    }
    if (name == "--port") {
      // A refused number leaves the option empty, the same as one not given, so the error must be
      // set to tell them apart. When --port is repeated, the last value stands.
      options_.port = WholeNumber(*value, 1, kMostPort);
      if (!options_.port) options_.error = "--port wants a port number from 1 to 255";
    } else if (name == "--tolerance") {
      options_.tolerance = WholeNumber(*value, 1, kMostTolerance);
      if (!options_.tolerance)
        options_.error = "--tolerance wants a number of counts from 1 to 1000";
    } else if (name == "--from") {
      // May be given several times; the files are kept in order.
      options_.from.emplace_back(*value);
    } else {
      options_.files.name = *value;
      // The empty list means that there are no earlier names to compare with; only the name itself
      // is judged.
      if (!NameProblem(*value, {}).empty()) {
        options_.error = "--name wants a name of letters, digits and _ - + . only";
      }
    }
  }

  void CheckArguments() {
    if (!options_.port && !options_.from.empty()) {
      options_.error = "--from goes with --port; without it, name the files to learn from";
      return;
    }
    if (!options_.port) {
      if (options_.arguments.empty()) {
        options_.error = "give --port N to learn from the board, or the files to learn from";
      }
      return;
    }
    // Each name is checked against those before it, so two that conflict are refused before the
    // port is opened. The entries need no presses for that.
    std::vector<KeyPresses> named;
    for (const std::string& name : options_.arguments) {
      const std::string problem = NameProblem(name, named);
      if (!problem.empty()) {
        options_.error = problem;
        return;
      }
      named.push_back({name, {}});
    }
  }

  std::span<const std::string_view> args_;
  size_t next_ = 0;
  LearnOptions options_;
};

}  // namespace

LearnOptions ParseLearnOptions(std::span<const std::string_view> args) {
  // The options own their strings, so the result does not depend on `args` staying alive.
  return Parser(args).Parse();
}

const ProgramHelp& LearnHelp() {
  // Built at the first call and kept until the program ends, so callers may hold the reference.
  // The text repeats the default tolerance of 6 and the limits of the options, which must follow
  // the constants.
  static const ProgramHelp help{
      .program = "irlearn",
      .arguments = "[options] --port N [KEY...] | [options] FILE...",
      .about =
          "Learns every key of an infrared remote control into one token table, and\n"
          "writes the files that irdump's key decoder names the keys with: IR_Keys.inc\n"
          "(for avra) and ir_keys.h (for avr-gcc and the Arduino IDE), and the remote as\n"
          "a Flipper file remote.ir and a LIRC file remote.lircd.conf.\n"
          "\n"
          "With --port, irlearn reads the measuring board on that port (as irdump opens\n"
          "it) and asks for every key in turn: \"press POWER\", then once more, compares\n"
          "the two presses and tells what it learned. The keys are the KEYs given, or\n"
          "asked for by name when there are none. \"-\" at a question learns the last\n"
          "key again. All files are written anew after every key, so Ctrl+C or a lost\n"
          "port keeps what was learned; --from remote.ir goes on from there.\n"
          "\n"
          "Without --port, irlearn learns every named signal of the FILEs: Flipper .ir\n"
          "files, lircd.conf raw_codes, C arrays (by their names) and IR_Dump.asm (the\n"
          "file's name is the key's).\n",
      .options =
          "Learning:\n"
          "  --port N        learn from the measuring board on port N (1 to 255): on\n"
          "                  Linux ~/.config/irdump/COMN when that exists, else\n"
          "                  /dev/ttyS<N-1>; on Windows COMN\n"
          "  --tolerance T   the clustering tolerance in timer counts of 32 us (1 to\n"
          "                  1000); without it 6, which keeps the tokens of the common\n"
          "                  codings apart, or less where 6 cannot tell the keys apart\n"
          "  --name NAME     the remote's name, in the LIRC file and the names of the\n"
          "                  remote's files (default remote)\n"
          "  --from FILE     with --port: begin with the keys of FILE, as learned before\n"
          "                  (remote.ir), and learn the KEYs that it does not hold\n",
      .exit_status =
          "Exit status: 0 when the files are written, 1 when the port cannot be opened,\n"
          "a file cannot be read or written or the remote does not fit the key files,\n"
          "2 for a wrong argument.\n",
  };
  return help;
}

}  // namespace irlearn
