/*
 * Draws a Report as an SVG picture with one row of bars per transmission, coloured by token.
 * PlotSvg first finds the longest transmission and from it the scale in pixels per microsecond
 * that Ruler and each Row share, then joins their text in memory; WritePlot puts the result into a
 * file. Durations pass through ShownMicros both when they are summed and when they are drawn, so
 * that the longest row ends where the ruler's line does.
 */
#include "irinfo/plot.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "formats/printable.h"
#include "irinfo/reports.h"
#include "screen/palette.h"

namespace {

constexpr double kLeft = 48;  // the rows' numbers stand left of it
constexpr double kTimelineWidth = 800;
constexpr double kLabelGap = 12;
constexpr double kCharWidth = 7.3;  // of the 12-pixel monospace font, a little over
constexpr double kRulerTop = 40;
constexpr double kFirstRowTop = 72;
constexpr double kRowHeight = 36;
constexpr double kMarkHeight = 22;
constexpr double kSpaceHeight = 3;
constexpr double kNarrowestBar = 1;  // a glitch of a few microseconds still shows
constexpr double kBottomMargin = 16;
constexpr int kWhite = 15;
constexpr char kBackground[] = "#000000";
constexpr char kNoTokenColour[] = "#555555";  // durations past irdump's table
constexpr size_t kMostRulerSteps = 10;

// Two decimals at most, without trailing zeros: 7.30 becomes 7.3 and 48.00 becomes 48. The decimal
// point stops the erasing, so 100.00 keeps the zeros of its whole part.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  return number;
}

std::string HexColour(int palette_index) {
  static const std::array<screen::Rgb, 256> palette = screen::DefaultPalette();
  const screen::Rgb rgb = palette[static_cast<size_t>(palette_index)];
  // Just enough for the hash sign, six hex digits and the final null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

// irdump's colour of a token; from index 15 on, where irdump keeps the colour
// in force, the white that its sequence view sets between the pairs.
std::string TokenColour(int index) {
  const int colour = screen::TokenColour(index);
  return HexColour(colour >= 0 ? colour : kWhite);
}

// Text for the inside of an element: the bytes outside printable ASCII
// escaped as \xNN, then what XML itself needs.
std::string XmlText(const std::string& text) {
  // Each character is looked at once, so the ampersand of an entity added here is not escaped
  // again.
  std::string xml;
  for (const char c : formats::Printable(text)) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      default:
        xml += c;
    }
  }
  return xml;
}

// Only text is escaped; cls and anchor go into the attributes as they are, so they must not hold
// quotes or markup.
std::string Text(double x, double y, const std::string& cls, const std::string& text,
                 const std::string& anchor = "start") {
  return "<text class=\"" + cls + "\" x=\"" + Number(x) + "\" y=\"" + Number(y) +
         "\" text-anchor=\"" + anchor + "\" fill=\"" + HexColour(kWhite) + "\">" + XmlText(text) +
         "</text>\n";
}

// A count of 0 stands for -3.2 us; the picture takes it as no time at all.
double ShownMicros(double micros) { return std::max(0.0, micros); }

double LengthMicros(const TransmissionInfo& t) {
  return std::accumulate(t.micros.begin(), t.micros.end(), 0.0,
                         [](double sum, double us) { return sum + ShownMicros(us); });
}

// The ruler's step in milliseconds: 1, 2 or 5 times a power of ten, the
// smallest that needs no more than kMostRulerSteps steps.
double RulerStepMillis(double longest_millis) {
  // Tries 0.01, 0.02, 0.05, 0.1 and so on. For 67.5 ms, a step of 5 would need 13.5 steps, so the
  // answer is 10 with 6.75. A length of 0 takes the first step, 0.01.
  double power = 0.01;
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (longest_millis / (factor * power) <= kMostRulerSteps) return factor * power;
    }
    power *= 10;
  }
}

std::string Ruler(double longest_micros, double scale) {
  const double step = RulerStepMillis(longest_micros / 1000.0);
  std::string svg = "<g class=\"ruler\" stroke=\"" + HexColour(kWhite) + "\">\n";
  svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + Number(kRulerTop + 12) + "\" x2=\"" +
         Number(kLeft + kTimelineWidth) + "\" y2=\"" + Number(kRulerTop + 12) + "\"/>\n";
  // Each tick is computed from i, so rounding errors do not add up, and the small allowance keeps
  // a tick that falls right on the end. 67.5 ms with a step of 10 gives seven ticks, 0 to 60; a
  // length of 0 gives just the one at 0.
  for (int i = 0; i * step * 1000.0 <= longest_micros * (1 + 1e-9); ++i) {
    const double millis = i * step;
    const double x = kLeft + millis * 1000.0 * scale;
    svg += "<line x1=\"" + Number(x) + "\" y1=\"" + Number(kRulerTop + 6) + "\" x2=\"" + Number(x) +
           "\" y2=\"" + Number(kRulerTop + 12) + "\"/>\n";
    svg += Text(x, kRulerTop, "tick", Number(millis) + " ms", "middle");
  }
  return svg + "</g>\n";
}

std::string Bar(size_t k, const TransmissionInfo& t, double x, double top, double scale) {
  // Durations alternate and start with a mark, so even indices are marks.
  const bool mark = k % 2 == 0;
  // With 67.5 ms across 800 pixels, 560 us is 6.64 wide, while 20 us would be 0.24 and is widened
  // to 1.
  const double width = std::max(kNarrowestBar, ShownMicros(t.micros[k]) * scale);
  const double height = mark ? kMarkHeight : kSpaceHeight;
  // There can be fewer tokens than durations; the bars beyond them get the grey and an empty
  // data-token.
  const std::string token = k < t.tokens.size() ? std::to_string(t.tokens[k]) : "";
  const std::string colour = token.empty() ? kNoTokenColour : TokenColour(t.tokens[k]);
  std::string what = std::string(mark ? "mark " : "space ") + Number(t.micros[k]) + " us";
  what += token.empty() ? ", past irdump's table" : ", token " + token;
  // Marks and spaces share their lower edge: a space, 3 high, starts 19 below the top of a mark,
  // 22 high. The attributes and the tooltip give the duration as it is, even where the bar was
  // widened or a negative time drawn as none.
  return "<rect class=\"" + std::string(mark ? "mark" : "space") + "\" data-us=\"" +
         Number(t.micros[k]) + "\" data-token=\"" + token + "\" x=\"" + Number(x) + "\" y=\"" +
         Number(top + kMarkHeight - height) + "\" width=\"" + Number(width) + "\" height=\"" +
         Number(height) + "\" fill=\"" + colour + "\"><title>" + what + "</title></rect>\n";
}

// What stands beside a row: its signal's name, when the file names it, and
// the coding with its fields.
std::string Label(const Report& report, const TransmissionInfo& t) {
  const std::string& name = report.signals[t.signal].name;
  return (name.empty() ? "" : name + ": ") + CodingText(t.recognition);
}

std::string Row(const Report& report, size_t number, double scale) {
  // Rows are numbered from 1, transmissions from 0: row 3 shows transmissions[2] and has its top
  // at 72 + 2 * 36 = 144.
  const TransmissionInfo& t = report.transmissions[number - 1];
  const double top = kFirstRowTop + kRowHeight * static_cast<double>(number - 1);
  std::string svg = "<g class=\"transmission\" id=\"transmission-" + std::to_string(number) +
                    "\">\n" +
                    Text(kLeft - 8, top + kMarkHeight, "number", std::to_string(number), "end");
  double micros = 0;
  for (size_t k = 0; k < t.micros.size(); ++k) {
    svg += Bar(k, t, kLeft + micros * scale, top, scale);
    // Adds the time, not the width drawn, so a widened bar may overlap the next one but never
    // shifts the rest of the row off the ruler.
    micros += ShownMicros(t.micros[k]);
  }
  svg += Text(kLeft + kTimelineWidth + kLabelGap, top + kMarkHeight, "coding", Label(report, t));
  return svg + "</g>\n";
}

std::string TitleText(const Report& report) {
  const size_t count = report.transmissions.size();
  return report.file + ": " + report.source + ", " + std::to_string(count) + " transmission" +
         (count == 1 ? "" : "s") + ", coloured by irdump's tokens (tolerance " +
         std::to_string(report.tolerance) + ")";
}

// Wide enough for the timeline with the longest label beside it, and for
// the title.
double PictureWidth(const Report& report) {
  double label = 0;
  for (const TransmissionInfo& t : report.transmissions) {
    // Measured after escaping, where an ampersand counts as five characters, so the estimate can
    // be too wide for such text but not too narrow.
    label = std::max(label, kCharWidth * static_cast<double>(XmlText(Label(report, t)).size()));
  }
  const double title = kCharWidth * static_cast<double>(XmlText(TitleText(report)).size());
  // The title starts at kLeft and may run past the timeline, so the wider of the two decides. A
  // longest label of 20 characters takes 146, which makes 48 + 800 + 12 + 146 + 12 = 1018 when the
  // title is shorter.
  return std::max(kLeft + kTimelineWidth + kLabelGap + label, kLeft + title) + kLabelGap;
}

std::string Header(double width, double height) {
  // The viewBox has the same size as the picture, so one unit is one pixel. The background comes
  // first because SVG paints later elements over earlier ones.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) +
         " " + Number(height) + "\" font-family=\"monospace\" font-size=\"12\">\n" +
         "<rect width=\"100%\" height=\"100%\" fill=\"" + kBackground + "\"/>\n";
}

}  // namespace

std::string PlotSvg(const Report& report) {
  const size_t count = report.transmissions.size();
  // At least one row is reserved, which holds the words shown when there is no transmission. Three
  // rows give 72 + 108 + 16 = 196.
  const double height =
      kFirstRowTop + kRowHeight * static_cast<double>(std::max<size_t>(1, count)) + kBottomMargin;
  std::string svg =
      Header(PictureWidth(report), height) + Text(kLeft, 18, "title", TitleText(report));
  if (count == 0) {
    return svg + Text(kLeft, kFirstRowTop + kMarkHeight, "empty", "no transmission") + "</svg>\n";
  }
  // One scale for all rows, so that a short frame looks short.
  double longest = 0;
  for (const TransmissionInfo& t : report.transmissions)
    longest = std::max(longest, LengthMicros(t));
  // When no duration is above 0 the scale is 0 instead of a division by zero, and all bars stand
  // at kLeft with the narrowest width.
  const double scale = longest > 0 ? kTimelineWidth / longest : 0;
  svg += Ruler(longest, scale);
  for (size_t number = 1; number <= count; ++number) svg += Row(report, number, scale);
  return svg + "</svg>\n";
}

std::string WritePlot(const Report& report, const std::string& path) {
  const std::string svg = PlotSvg(report);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  const auto failed = [&path] {
    return "cannot write the picture " + formats::Printable(path) + ": " + std::strerror(errno);
  };
  if (!file) return failed();
  const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  // fclose stands first so that the file is closed after a failed write too. Its own result counts
  // because buffered bytes may reach the disk only then.
  if (std::fclose(file) != 0 || !written) return failed();
  return {};
}
