/*
 * Turns the command line into IrinfoOptions and holds the help text. ParseIrinfoOptions returns at
 * once on a standard option; otherwise it goes through the arguments from left to right and passes
 * each option that takes a value to Apply. The first error ends the loop and is returned as text
 * in the error field, not printed. Checks that need the whole command line, such as a missing
 * file, come after the loop, so that options and file may stand in any order.
 */
#include "irinfo/options.h"

#include <charconv>

#include "formats/capture_format.h"
#include "formats/line_reader.h"

namespace {

// An argument in a message: quoted, its control bytes escaped.
using formats::Quoted;

// Applies the option `name` with its value; an error text when it fails.
std::string Apply(IrinfoOptions& options, std::string_view name, std::string_view value) {
  if (name == "--export") {
    options.export_format = formats::CaptureFormatNamed(value);
    // A known format that cannot be written gets the same message as an unknown name.
    // export_format may be set even so, so error has to be looked at first.
    if (!options.export_format || !formats::IsWritable(*options.export_format)) {
      return "--export wants " + formats::WritableFormatNames() + ", not " + Quoted(value);
    }
  } else if (name == "--format") {
    const std::optional<formats::CaptureFormat> format = formats::CaptureFormatNamed(value);
    if (!format)
      return "--format wants " + formats::CaptureFormatNames() + ", not " + Quoted(value);
    options.request.format = *format;
  } else if (name == "--plot") {
    // An empty plot_file means that no picture is wanted, so --plot= would otherwise be ignored
    // without a word.
    if (value.empty()) return "--plot wants the name of the SVG file to write";
    options.plot_file = std::string(value);
  } else if (name == "--signal") {
    // An empty name is what the request holds when the option is not given.
    if (value.empty()) return "--signal wants the name of a signal";
    options.request.signal = std::string(value);
  } else {
    // Only --tolerance gets here, as TakesValue lets through no other name without a branch above.
    // A new option with a value needs both its name there and a branch here, or its value is read
    // as a tolerance.
    int32_t tolerance = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), tolerance);
    // from_chars stops at the first character that does not fit, so the end is compared too: 12x
    // and 6.5 are refused, not read as 12 and 6. A number too large for int32_t comes back as an
    // error.
    if (value.empty() || error != std::errc{} || end != value.data() + value.size() ||
        tolerance < 1 || tolerance > 1000) {
      return "--tolerance wants a whole number from 1 to 1000, not " + Quoted(value);
    }
    options.request.tolerance = tolerance;
  }
  return {};
}

bool TakesValue(std::string_view name) {
  return name == "--export" || name == "--format" || name == "--plot" || name == "--signal" ||
         name == "--tolerance";
}

}  // namespace

IrinfoOptions ParseIrinfoOptions(std::span<const std::string_view> args) {
  IrinfoOptions options;
  options.standard_option = FindStandardOption(args);
  if (options.standard_option) return options;
  for (size_t i = 0; i < args.size() && options.error.empty(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> value;
    if (name == "--json") {
      options.json = true;
      continue;
    }
    // Only two dashes make an option; an argument such as -x is taken as the file name.
    if (!name.starts_with("--") || name == "--") {
      // The argument after -- is the file even when it starts with dashes itself.
      if (name == "--" && i + 1 < args.size()) name = args[++i];
      if (!options.file.empty()) {
        options.error = "one file at a time, not " + Quoted(options.file) + " and " + Quoted(name);
      }
      options.file = std::string(name);
      continue;
    }
    // The split is at the first equals sign, so --signal=a=b asks for the signal a=b. A value that
    // is empty but given, as in --signal=, still counts as a value and is left for Apply to judge.
    if (const size_t equals = name.find('='); equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // --json=1 ends here as well, since --json takes no value; the message quotes the whole
    // argument.
    if (!TakesValue(name)) {
      options.error = "unknown option " + Quoted(args[i]) + " (irinfo --help lists them)";
    } else if (!value && i + 1 == args.size()) {
      options.error = std::string(name) + " needs a value";
    } else {
      // Without an equals sign the next argument is used up as the value, whatever it looks like:
      // --signal --json asks for a signal named --json. The check above makes sure that there is a
      // next one.
      options.error = Apply(options, name, value ? *value : args[++i]);
    }
  }
  // Asked only when nothing failed before, so that an earlier error is not replaced.
  if (options.error.empty() && options.file.empty()) options.error = "which file? (irinfo --help)";
  if (options.error.empty() && options.json && options.export_format) {
    options.error = "choose --json or --export, not both";
  }
  return options;
}

const ProgramHelp& IrinfoHelp() {
  // Static, so the reference returned stays valid. The option list and the tolerance's limits are
  // written out by hand here and have to change together with TakesValue and Apply.
  static constexpr ProgramHelp help{
      .program = "irinfo",
      .arguments = "[OPTION]... FILE",
      .about = R"(Tells what a capture is: the transmissions in it, the coding of each with its
fields, and the role of each token of irdump's token table for that coding.
FILE is the IR_Dump.asm that irdump or irdump-fixtol wrote (irdump's storage
correction is undone to get back the counts received), or any file that
irsim --replay reads.

Transmissions are split at restart values and at spaces of 6 ms or more (the
gaps between frames). Codings recognised: NEC, NEC extended and the NEC repeat
frame, Samsung32, Sony SIRC with 12, 15 and 20 bits, RC5, RC6 mode 0,
Kaseikyo (Panasonic), JVC; anything else of pulse distance or pulse width is
read as its bits (first bit received lowest), or called unknown with the
reason. Receivers stretch marks and shorten spaces: a mark fits a nominal
length from 20 % shorter to 20 % + 200 us longer, a space from 20 % longer to
20 % + 200 us shorter; biphase codings take back up to 100 us of that and
allow 30 % of a half-bit. For a recognised frame irinfo gives the mean
difference of its marks and of its spaces from the nominal lengths.
)",
      .options = R"(Options:
  --json          the report as JSON, for scripts
  --export F      write the capture in format F instead of the report:
                  signed (microseconds, marks positive), pulse (pulse/space
                  lines), flipper (a Flipper Zero raw signal per transmission),
                  pronto (one learned Pronto hex code), c-array (a C array of
                  microseconds per transmission); irsim --replay reads each
                  back to the same counts, or irinfo refuses and says why
  --plot SVG      also draw the capture into the file SVG: a row per
                  transmission on a millisecond ruler, each mark and space in
                  the colour irdump gives its token, the coding beside it
  --format F      how FILE is written, as irsim --replay takes it: auto
                  (default; also knows IR_Dump.asm), counts, pulse, signed,
                  flipper, pronto, c-array or lirc
  --signal NAME   only the signal NAME of a Flipper, LIRC or C array file
  --tolerance N   the tolerance of the token table (1 to 1000, default 6) for
                  files that do not carry one; IR_Dump.asm carries its own
)",
      .exit_status = R"(Exit status: 0 when the file was read and all of the output written, 1 when
the output could not be written (a full disk, a closed pipe) or the export
format cannot hold the capture so that it would read back the same (irinfo
says why), 2 for bad options or a file that cannot be read.
)",
  };
  return help;
}
