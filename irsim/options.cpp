/*
 * Turns the argument list into Options and holds the help text. A table pairs each option name
 * with a setter that checks one value, stores it and returns an error message, empty on success.
 * ParseOptions walks the arguments through that table, stops at the first error and notes which
 * names were given. Only then does CheckTogether test what depends on several options, so their
 * order on the command line does not matter to it. Ranges and defaults in the help are typed by
 * hand and must be changed together with the table and the defaults in Options.
 */
#include "irsim/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <set>

#include "formats/line_reader.h"
#include "protocol/board_target.h"

namespace {

// An argument in a message: quoted, its control bytes escaped.
using formats::Quoted;

// A whole number in [min, max]; decimal, or hexadecimal after 0x when `hex`.
std::optional<int64_t> Integer(std::string_view text, int64_t min, int64_t max, bool hex) {
  int base = 10;
  // The size test leaves a bare "0x" to the decimal parse, which stops at the x and fails. "0x1F"
  // loses its prefix and gives 31.
  if (hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // from_chars reads as far as it can, so the stop test is what refuses "12a". It takes no leading
  // blank or plus sign, and a number too large for 64 bits comes back as an error.
  if (text.empty() || error != std::errc{} || stop != end || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

// Seconds with up to three decimals, in milliseconds.
std::optional<int64_t> Milliseconds(std::string_view text) {
  // Without a point, find gives npos and substr then takes the whole text as seconds.
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string fraction(point == std::string_view::npos ? "" : text.substr(point + 1));
  // "5." passes as 5 seconds, while ".5" fails for want of a whole part. The digit test also keeps
  // a sign out of the fraction, which the unchecked dereference in the last line relies on.
  if (whole.empty() || fraction.size() > 3 ||
      !std::all_of(fraction.begin(), fraction.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Padding on the right gives the digits their place value: "05" becomes "050", which is 50 ms,
  // and "5" becomes "500".
  fraction.resize(3, '0');
  const std::optional<int64_t> seconds = Integer(whole, 0, 1'000'000, false);
  if (!seconds) return std::nullopt;
  // For "1.25" this is 1 * 1000 + 250 = 1250. The limit of a million seconds above keeps the
  // product far inside 64 bits.
  return *seconds * 1000 + *Integer(fraction, 0, 999, false);
}

using Setter = std::function<std::string(Options&, std::string_view)>;

// The setter returns an empty string when it stored the value, else the message for the user.
struct OptionSpec {
  std::string_view name;
  Setter set;
};

std::string RangeError(std::string_view name, std::string_view what, std::string_view value) {
  return std::string(name) + " wants " + std::string(what) + ", not " + Quoted(value);
}

// Builds a setter for any numeric field through a member pointer. The cast does not check
// anything, so min and max must fit the field's type: --seed may go up to 4294967295 because its
// field is unsigned with 32 bits.
template <typename T>
Setter WholeNumber(std::string_view name, T Options::*field, int64_t min, int64_t max) {
  // Captured by copy, because the setter runs after this function has returned. The name is still
  // only a view, so it must point to text that lives on, such as the literals in the table.
  return [=](Options& options, std::string_view value) -> std::string {
    const std::optional<int64_t> number = Integer(value, min, max, false);
    if (!number) {
      return RangeError(
          name, "a whole number from " + std::to_string(min) + " to " + std::to_string(max), value);
    }
    options.*field = static_cast<T>(*number);
    return {};
  };
}

// Checks only against 16 bits, since --coding may still follow. CheckTogether applies the coding's
// own maximum: 0x20 is stored here as 32 and refused there if that maximum is 31. The field is
// optional, so a given 0 stays distinct from no value.
Setter KeyPart(std::string_view name, std::optional<uint32_t> Options::*field) {
  return [=](Options& options, std::string_view value) -> std::string {
    const std::optional<int64_t> number = Integer(value, 0, 0xFFFF, true);
    if (!number) return RangeError(name, "a number from 0 to 65535 (decimal or 0x hex)", value);
    options.*field = static_cast<uint32_t>(*number);
    return {};
  };
}

std::string SetCoding(Options& options, std::string_view value) {
  const std::optional<Coding> coding = CodingNamed(value);
  if (!coding) return RangeError("--coding", "nec, rc5 or sirc", value);
  options.coding = *coding;
  return {};
}

std::string SetPace(Options& options, std::string_view value) {
  // The next line takes everything but "line" as fast, so other words must be refused first.
  if (value != "line" && value != "fast") return RangeError("--pace", "line or fast", value);
  options.pace = value == "line" ? Pace::kLine : Pace::kFast;
  return {};
}

std::string SetEvery(Options& options, std::string_view value) {
  const std::optional<int64_t> ms = Milliseconds(value);
  // Milliseconds accepts far longer times, so the option's own limits are tested here: 0.05 gives
  // 50 and passes, 0.049 gives 49 and fails.
  if (!ms || *ms < 50 || *ms > 86'400'000) {
    return RangeError("--every", "seconds from 0.05 to 86400 (up to three decimals)", value);
  }
  options.trigger = Trigger::kEvery;
  options.every = std::chrono::milliseconds(*ms);
  return {};
}

// Makes the general setter and runs it at once. The trigger changes only when the number was good.
std::string SetBurst(Options& options, std::string_view value) {
  std::string error = WholeNumber("--burst", &Options::burst, 1, 10'000)(options, value);
  if (error.empty()) options.trigger = Trigger::kBurst;
  return error;
}

// Stores the name only; main opens the file after all options have passed.
std::string SetReplay(Options& options, std::string_view value) {
  if (value.empty()) return "--replay wants a file name";
  options.trigger = Trigger::kReplay;
  options.replay_file = std::string(value);
  return {};
}

std::string SetFormat(Options& options, std::string_view value) {
  const std::optional<formats::CaptureFormat> format = formats::CaptureFormatNamed(value);
  if (!format) return RangeError("--format", formats::CaptureFormatNames(), value);
  options.format = *format;
  return {};
}

std::string SetSignal(Options& options, std::string_view value) {
  if (value.empty()) return "--signal wants the name of a signal";
  options.signal = std::string(value);
  return {};
}

// Only an empty name is refused here. An unknown target passes the parse, and main reports the
// error that BoardLine gives.
std::string SetBoard(Options& options, std::string_view value) {
  if (value.empty()) return "--board wants a target such as atmega328p-16mhz";
  options.board = std::string(value);
  return "";
}

// Built once, on the first call. The array size must equal the number of rows: a size too large
// still compiles but leaves rows with an empty name and no setter, and an argument such as "=x"
// would match one and call the empty function.
const std::array<OptionSpec, 16>& OptionTable() {
  static const std::array<OptionSpec, 16> table{{
      {"--port", WholeNumber("--port", &Options::port, 1, 2'147'483'647)},
      {"--port-path", WholeNumber("--port-path", &Options::port_path, 1, 2'147'483'647)},
      {"--coding", SetCoding},
      {"--address", KeyPart("--address", &Options::address)},
      {"--command", KeyPart("--command", &Options::command)},
      {"--repeats", WholeNumber("--repeats", &Options::repeats, 0, 100)},
      {"--jitter", WholeNumber("--jitter", &Options::jitter, 0, 1000)},
      {"--skew", WholeNumber("--skew", &Options::skew, -1000, 1000)},
      {"--seed", WholeNumber("--seed", &Options::seed, 0, 4'294'967'295)},
      {"--pace", SetPace},
      {"--every", SetEvery},
      {"--burst", SetBurst},
      {"--replay", SetReplay},
      {"--format", SetFormat},
      {"--signal", SetSignal},
      {"--board", SetBoard},
  }};
  return table;
}

// The checks that need all options: choices that exclude each other and
// ranges that depend on the coding.
std::string CheckTogether(const Options& options, const std::set<std::string_view>& given) {
  // The set holds each name once, so --every 1 --every 2 counts as one trigger and the later value
  // wins. Different triggers overwrite each other in options.trigger, which is why the names are
  // counted instead.
  const int triggers =
      static_cast<int>(given.count("--every") + given.count("--burst") + given.count("--replay"));
  if (triggers > 1) return "choose only one of --every, --burst and --replay";
  for (const std::string_view name : {"--format", "--signal"}) {
    if (given.count(name) && options.trigger != Trigger::kReplay) {
      return std::string(name) + " applies only to --replay";
    }
  }
  // Looks at the names given, not at the values, so --jitter 1 is refused with --replay although 1
  // is the default. --pace, --board and the port options stay allowed.
  if (options.trigger == Trigger::kReplay) {
    for (const std::string_view name :
         {"--coding", "--address", "--command", "--repeats", "--jitter", "--skew", "--seed"}) {
      if (given.count(name)) {
        return std::string(name) +
               " does not apply to --replay, which sends the file's timings as they are";
      }
    }
  }
  const CodingInfo& info = InfoOf(options.coding);
  const auto out_of_range = [&](std::string_view name, uint32_t value, uint32_t max) {
    return std::string(name) + " " + std::to_string(value) + " is out of range for " +
           std::string(info.name) + " (0 to " + std::to_string(max) + ")";
  };
  // An address or command that was not given is not tested.
  if (options.address && *options.address > info.max_address) {
    return out_of_range("--address", *options.address, info.max_address);
  }
  if (options.command && *options.command > info.max_command) {
    return out_of_range("--command", *options.command, info.max_command);
  }
  return {};
}

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
  ParsedOptions parsed;
  // A standard option ends the parse here, so mistakes in other arguments are not reported.
  parsed.standard_option = FindStandardOption(args);
  if (parsed.standard_option) return parsed;
  std::set<std::string_view> given;
  for (size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> value;
    // Splits at the first equals sign only: --replay=a=b names the file "a=b". "--port=" has a
    // value, the empty one, which the setter refuses instead of the next argument being taken.
    if (const size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const auto entry = std::find_if(OptionTable().begin(), OptionTable().end(),
                                    [&](const OptionSpec& s) { return s.name == name; });
    if (entry == OptionTable().end()) {
      parsed.error = "unknown option " + Quoted(args[i]) + " (irsim --help lists them)";
    } else if (!value && i + 1 == args.size()) {
      parsed.error = std::string(name) + " needs a value";
    } else {
      // Without an equals sign the next argument is the value, whatever it looks like. So --skew
      // -5 works, and --port --seed complains that --port got "--seed". The increment makes the
      // loop skip the used argument.
      parsed.error = entry->set(parsed.options, value ? *value : args[++i]);
      // Reached after a failed setter too, but then the loop ends and CheckTogether is not called.
      given.insert(entry->name);
    }
  }
  if (parsed.error.empty()) parsed.error = CheckTogether(parsed.options, given);
  return parsed;
}

namespace {

// The options' part of the help, with the board targets of the build.
std::string OptionsHelp() {
  // The raw string ends at the first closing parenthesis directly followed by a double quote, so
  // the help text must not contain that pair.
  return R"(Port:
  --port N        link the port as COMN (default 9): $XDG_CONFIG_HOME/irdump/COMN,
                  or ~/.config/irdump/COMN when XDG_CONFIG_HOME is unset, empty
                  or relative. An existing COMN is never replaced.
  --port-path N   print the device that irdump opens for port N (the link COMN
                  of that directory when there is one, else /dev/ttyS<N-1>)
                  and exit
  --pace P        line: at most 3840 bytes per second, like the 38400-baud line
                  (default); fast: as fast as the pseudo-terminal takes them

When to send (at most one of these; without any, every key pressed in irsim's
terminal sends a frame):
  --every S       a frame every S seconds (0.05 to 86400, up to three decimals)
  --burst N       N frames back to back (1 to 10000) each time a program opens
                  the port; 150 NEC frames fill irdump's table
  --replay FILE   the durations in FILE each time a program opens the port;
                  a file of several signals sends the next one each time
  --format F      how FILE is written: auto (default), counts, pulse, signed,
                  flipper, pronto, c-array or lirc
  --signal NAME   send only the signal NAME of a Flipper, LIRC or C array file

Frames:
  --coding C      nec (default): pulse distance with a 9 ms leader;
                  rc5: biphase with a toggle bit; sirc: Sony's 12-bit pulse width
  --address A     the address, decimal or 0x hex (default 0): nec 0 to 65535
                  (above 255 as extended NEC), rc5 and sirc 0 to 31
  --command C     the command: nec 0 to 255, rc5 and sirc 0 to 127; without it
                  the command counts up by one with every key press
  --repeats N     frames sent after each frame while the key stays held (0 to
                  100, default 0): NEC repeat frames, for rc5 and sirc the frame
                  again (RC5 with the same toggle bit)
  --jitter J      every duration off by up to J counts at random (0 to 1000,
                  default 1)
  --skew S        marks S counts longer and spaces S counts shorter, as IR
                  receivers show them (-1000 to 1000, default 1)
  --seed N        seed of the jitter (0 to 4294967295, default 1); the same seed
                  gives the same durations

Replay formats (# starts a comment in each but c-array, which has C's):
  counts          timer counts between blanks, commas or line breaks, sent as
                  they are; a restart value goes first unless the first count is
                  one (high byte 255)
  pulse           lines "pulse N", "space N" and "timeout N" in microseconds, as
                  mode2 prints them
  signed          microseconds between blanks, commas or line breaks, marks
                  positive (+ optional), spaces negative; also the listing that
                  IRremote's dump sketches print (rawData[68]: then +8950,-4450
                  and + 600,- 550), in microseconds or in its ticks
  flipper         a Flipper Zero .ir file ("Filetype: IR signals file"): its raw
                  signals, and its parsed ones of NEC, NECext, Samsung32, SIRC,
                  SIRC15, SIRC20, RC5, RC5X and RC6 (others are left out)
  pronto          a learned Pronto hex code (0000 FREQ N1 N2 ...): the once
                  part, then the repeat part once
  c-array         C arrays of microseconds, marks first, as Arduino sketches
                  print them: uint16_t rawData[67] = {9024, 4460, ...};
  lirc            the codes of the raw_codes sections of a lircd.conf
  auto            flipper, lirc, c-array or pronto when the file looks like
                  one; else pulse if a line starts with pulse, space or
                  timeout; signed if a value has a sign; counts otherwise
  Microseconds t become the count round((t + 3.2) / 32). Spaces before the first
  pulse or after the last one, and timeouts, are idle time: the next pulse
  starts a new transmission whose restart value stands for it. Marks and spaces
  must alternate, and a duration must come to at most 65279 counts (2.09 s).
  A file with any fault is not sent at all, nor one larger than 4 MiB.

The measuring firmware:
  --board T       run the measuring board's firmware for target T in the
                  simulator simavr, play every duration into its receiver
                  input, and send what its UART sends; only when irsim was
                  built with libsimavr. The targets:
                  )" +
         protocol::BoardTargetNames() + R"(
)";
}

}  // namespace

const ProgramHelp& IrsimHelp() {
  // Must come before help, which is initialized from it. Both are static, so the returned
  // reference stays valid after the call, and the text is put together once.
  static const std::string options = OptionsHelp();
  static const ProgramHelp help{
      .program = "irsim",
      .arguments = "[OPTION]...",
      .about = R"(Stands in for the measuring microcontroller that irdump reads. irsim makes a
pseudo-terminal, links it as COMn in irdump's port directory and sends the
marks and spaces of infrared frames over it as the microcontroller does: two
bytes per duration, high byte first, in timer counts of 32 us (a count c is
c x 32 - 3.2 us). Every transmission starts with a restart value: high byte
255, low byte the idle time since the end of the previous transmission in
units of 256 counts (8.192 ms), from 0 to 240; 240 also stands for longer
idle times and for "nothing sent before". Within a transmission (repeat
frames, the frames of a burst) the pause between two frames is an ordinary
space.

Keys in irsim's terminal: q quits; so do Ctrl-C, SIGTERM and SIGHUP, and irsim
removes its link on every way out.
)",
      .options = options,
      .exit_status = R"(Exit status: 0 after q or the end of the keys' input, 1 when the port cannot
be made or linked, 2 for bad options or a bad replay file; after SIGINT,
SIGTERM or SIGHUP, that of the signal.
)",
  };
  return help;
}
