/*
 * Prints items through the print forms into a memory device and compares the bytes, the runs and
 * the print column it ends up with. The first tests hold each form to tables of fixed expected
 * texts; the later ones sweep many values and compare the forms with printf, or the whole-number
 * shortcut with the general layout rule. A device gathers all that is written to it, so checks of
 * single items start from a new one. The random samples come from generators with fixed seeds.
 */
#include "screen/print/print_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "screen/print/tests/support/general_field_text.h"
#include "screen/print/tests/support/memory_device.h"

namespace {

using namespace print;

// With zones of 14 columns, a line of 100 takes its last zone at column 84; the next would start
// at 98 and leave no room for an item.
constexpr int32_t kScreenWidth = 100;
// A width of 0 switches off both the wrapping of the print column and the early line break in the
// zone step.
constexpr int32_t kNoWidth = 0;
// The sequence view labels at most this many durations with ruler numbers.
constexpr int kPulseTableSizeForRuler = 10001;

// The expected text covers the whole call, so a case with a separator includes the separator's
// bytes as well.
struct ItemCase {
  const char* name;
  std::function<void(PrintDevice&)> write;
  std::string expected;
};

TEST(PrintFormsTest, ItemsAreWrittenInTheirFixedForms) {
  const std::vector<ItemCase> cases = {
      {"int32 zero", [](PrintDevice& d) { WriteInt32(d, 0, Separator::None); }, " 0"},
      {"int32 positive", [](PrintDevice& d) { WriteInt32(d, 23, Separator::None); }, " 23"},
      {"int32 unpadded", [](PrintDevice& d) { WriteInt32(d, 12345, Separator::None); }, " 12345"},
      {"int32 negative", [](PrintDevice& d) { WriteInt32(d, -5, Separator::None); }, "-5"},
      {"int32 minimum",
       [](PrintDevice& d) { WriteInt32(d, std::numeric_limits<int32_t>::min(), Separator::None); },
       "-2147483648"},
      {"int32 line break", [](PrintDevice& d) { WriteInt32(d, 5, Separator::LineBreak); },
       " 5\r\n"},
      {"uint16", [](PrintDevice& d) { WriteUInt16(d, 17, Separator::None); }, "17"},
      {"uint16 maximum", [](PrintDevice& d) { WriteUInt16(d, 65535, Separator::None); }, "65535"},
      {"uint8 zero", [](PrintDevice& d) { WriteUInt8(d, 0, Separator::None); }, "0"},
      {"uint8 maximum", [](PrintDevice& d) { WriteUInt8(d, 255, Separator::None); }, "255"},
      {"real one", [](PrintDevice& d) { WriteReal(d, 1.0, Separator::None); }, " 1"},
      {"real 256", [](PrintDevice& d) { WriteReal(d, 256.0, Separator::None); }, " 256"},
      {"real 15 digits", [](PrintDevice& d) { WriteReal(d, 123456789012345.0, Separator::None); },
       " 123456789012345"},
      {"real 16 digits", [](PrintDevice& d) { WriteReal(d, 1e15, Separator::None); }, " 1e+15"},
      {"real fraction", [](PrintDevice& d) { WriteReal(d, 0.1, Separator::None); }, " 0.1"},
      {"real negative", [](PrintDevice& d) { WriteReal(d, -2.5, Separator::None); }, "-2.5"},
      {"real negative zero", [](PrintDevice& d) { WriteReal(d, -0.0, Separator::None); }, " 0"},
      {"text unchanged", [](PrintDevice& d) { WriteText(d, "a\tb", Separator::None); }, "a\tb"},
      {"empty text line break", [](PrintDevice& d) { WriteText(d, "", Separator::LineBreak); },
       "\r\n"},
      {"line break", [](PrintDevice& d) { WriteLineBreak(d); }, "\r\n"},
      {"field has no separator", [](PrintDevice& d) { WriteField(d, "###", 38); }, " 38"},
  };
  for (const ItemCase& item : cases) {
    // A new device per case keeps the bytes and the column of one case out of the next.
    MemoryDevice device(kScreenWidth);
    item.write(device);
    EXPECT_EQ(device.Bytes(), item.expected) << item.name;
  }
}

TEST(PrintFormsTest, DecimalAndHexadecimalTexts) {
  const int32_t minimum = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(DecimalText(3), "3");
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(-2), "-2");
  EXPECT_EQ(DecimalText(minimum), "-2147483648");

  // HexText goes through uint32_t, so a negative value shows its two's complement bits: -1 gives
  // eight F digits. ABCDEF runs through every letter that has to be raised to upper case.
  const std::vector<std::pair<int32_t, std::string>> hex = {
      {0, "0"},         {255, "FF"},           {4096, "1000"}, {0xABCDEF, "ABCDEF"},
      {-1, "FFFFFFFF"}, {minimum, "80000000"},
  };
  for (const auto& [value, text] : hex) {
    EXPECT_EQ(HexText(value), text) << value;
  }
}

struct ZoneCase {
  int32_t line_width;
  int32_t column;
  std::string expected;
  int32_t column_after;
};

// On a width of 100, column 83 leads to zone start 84, and 85 is not above 100 - 14 = 86, so one
// blank is written. Column 84 leads to 98, and 99 is above 86, so the line is broken and the
// column returns to 0. Without a width, column 200 goes to 14 * 15 = 210 by ten blanks.
TEST(PrintFormsTest, NextZonePadsToTheNextMultipleOf14OrBreaksTheLine) {
  const std::vector<ZoneCase> cases = {
      {kScreenWidth, 0, std::string(14, ' '), 14},
      {kScreenWidth, 13, " ", 14},
      {kScreenWidth, 14, std::string(14, ' '), 28},
      {kScreenWidth, 70, std::string(14, ' '), 84},
      {kScreenWidth, 83, " ", 84},
      {kScreenWidth, 84, "\r\n", 0},
      {kScreenWidth, 99, "\r\n", 0},
      {kNoWidth, 84, std::string(14, ' '), 98},
      {kNoWidth, 200, std::string(10, ' '), 210},
  };
  for (const ZoneCase& zone : cases) {
    MemoryDevice device(zone.line_width);
    // Setting the column directly writes no bytes, so the device holds nothing but what the
    // separator adds.
    device.SetPrintColumn(zone.column);
    WriteText(device, "", Separator::NextZone);
    EXPECT_EQ(device.Bytes(), zone.expected)
        << "width " << zone.line_width << " column " << zone.column;
    EXPECT_EQ(device.PrintColumn(), zone.column_after)
        << "width " << zone.line_width << " column " << zone.column;
  }
}

struct ColumnCase {
  int32_t line_width;
  int32_t column;
  std::string run;
  int32_t column_after;
};

// The start column counts only while the run has no break: 95 + 5 gives 100, which wraps to 0, but
// "ab\rcde" gives 3 from any start. The modulo is applied after the break is found, so 130
// characters behind a line break end at 30 on a width of 100 and at 130 without one.
TEST(PrintFormsTest, PrintColumnFollowsEveryRun) {
  const std::vector<ColumnCase> cases = {
      {kScreenWidth, 0, std::string(120, 'x'), 20},
      {kNoWidth, 0, std::string(120, 'x'), 120},
      {kScreenWidth, 95, "abcde", 0},
      {kScreenWidth, 40, "ab\r\n", 0},
      {kScreenWidth, 40, "ab\rcde", 3},
      {kScreenWidth, 40, "ab\ncde", 3},
      {kNoWidth, 7, "\r\n" + std::string(130, 'x'), 130},
      {kScreenWidth, 7, "\r\n" + std::string(130, 'x'), 30},
      {kScreenWidth, 12, "", 12},
  };
  for (const ColumnCase& item : cases) {
    MemoryDevice device(item.line_width);
    device.SetPrintColumn(item.column);
    WriteText(device, item.run, Separator::None);
    EXPECT_EQ(device.PrintColumn(), item.column_after)
        << "width " << item.line_width << " run of " << item.run.size();
  }
}

// The last break is looked for eight bytes at a time: it must be found at
// every place of a long run, among bytes that differ from a break by one bit.
TEST(PrintFormsTest, PrintColumnFollowsTheLastBreakAnywhereInALongRun) {
  // 0x8d and 0x8a are the two breaks with the top bit set, the bit that the word test reads its
  // answer from. The pattern is eight bytes long, so each eight-byte step over the run meets the
  // same word.
  const std::string near_breaks = "\x8d\x8a\x0b\x0c\x0e\x09x\x1a";
  std::string run;
  for (size_t i = 0; i < 40; ++i) run += near_breaks[i % near_breaks.size()];
  // With no break the scan passes all 40 bytes and the start column counts: 5 + 40 = 45. A byte
  // wrongly taken for a break would give a smaller number.
  EXPECT_EQ(ColumnAfterRun(5, run, 0), 45);
  for (const char line_break : {'\r', '\n'}) {
    // A break at place 0 leaves 39 bytes behind it and one at place 39 leaves none, so the break
    // passes through every byte position of all five words.
    for (size_t at = 0; at < run.size(); ++at) {
      std::string broken = run;
      broken[at] = line_break;
      EXPECT_EQ(ColumnAfterRun(5, broken, 0), static_cast<int32_t>(run.size() - at - 1))
          << "break " << static_cast<int>(line_break) << " at " << at;
    }
  }
}

TEST(PrintFormsTest, AnEmptyTextIsNoRun) {
  // On the screen even an empty run would make a pending scroll happen.
  MemoryDevice device(kScreenWidth);
  WriteText(device, "", Separator::None);
  WriteText(device, "", Separator::LineBreak);
  // The runs are compared one by one because an empty run would not show in the joined bytes.
  EXPECT_EQ(device.Runs(), std::vector<std::string>{"\r\n"});
}

// "Token Zaehler" has 13 characters and needs one blank to reach column 14; " 0     17" has 9 and
// needs five. Both times then start in the same column.
TEST(PrintFormsTest, ZonesLineUpTheColumnsOfATableRow) {
  MemoryDevice device(kScreenWidth);
  WriteText(device, "Token Zaehler", Separator::NextZone);
  WriteText(device, "  Zeit", Separator::LineBreak);
  WriteInt32(device, 0, Separator::None);
  WriteText(device, "     ", Separator::None);
  WriteUInt16(device, 17, Separator::NextZone);
  WriteField(device, "#####.#", 540.8);
  WriteText(device, " uS", Separator::LineBreak);
  // A row of 14 characters before the zone pushes the time to column 28.
  WriteInt32(device, 100, Separator::None);
  WriteText(device, "     ", Separator::None);
  WriteUInt16(device, 65535, Separator::NextZone);
  WriteField(device, "#####.#", 2097.1168);
  WriteText(device, " mS", Separator::None);
  EXPECT_EQ(device.Bytes(), std::string("Token Zaehler   Zeit\r\n") + " 0     17" +
                                std::string(5, ' ') + "  540.8 uS\r\n" + " 100     65535" +
                                std::string(14, ' ') + " 2097.1 mS");
  // The last time starts at column 28; its field takes 7 places and the unit 3.
  EXPECT_EQ(device.PrintColumn(), 28 + 10);
}

struct FieldCase {
  const char* field_template;
  double value;
  const char* expected;
};

// Rounding comes before cutting: 988.85 is rounded at 6 decimals, stays as it is and is cut to
// 988.8, while 99999.99999999 rounds up to 100000. A value is scaled when its decimal exponent
// exceeds the whole places in magnitude: 10108 in "###" has exponent 4, so the scale is 4 - 3 + 1
// = 2 and 101.08 is cut to 101.
TEST(PrintFormsTest, FieldLaysOutTheValueByItsTemplate) {
  const std::vector<FieldCase> cases = {
      // The values the views print.
      {"#####.#", 540.8, "  540.8"},
      {"#####.#", 988.8, "  988.8"},
      {"#####.#", -3.2, "   -3.2"},
      {"#####.#", 0, "    0.0"},
      {"#####.#", 1.0208, "    1.0"},
      {"#####.#", 1.0528, "    1.0"},
      {"#####.#", 3.1968, "    3.1"},
      {"#####.#", 2097.1168, " 2097.1"},
      {"###", 0, "  0"},
      {"###", 38, " 38"},
      {"###", 998, "998"},
      {"###", 1000, "1000"},
      {"###", 9998, "9998"},
      {"###", 10000, "100%e+2"},
      {"###", 10108, "101%e+2"},
      // Cut at the template's decimals, but rounded at the precision first.
      {"#####.#", 988.85, "  988.8"},
      {"#####.#", 8.9568, "    8.9"},
      {"#####.#", 1.0999996, "    1.1"},
      {"#####.#", 99999.99999999, "100000.0"},
      {"###", 99999.9999, "1000%e+2"},
      {"###", 0.6, "  0"},
      {"##.###", 1.5, " 1.500"},
      {"#####.#", -0.0, "    0.0"},
      // Layouts outside what the views print.
      {"#####.#", 123456.0, "123456.0"},
      {"#####.#", 1234567.0, "12345.6%e+2"},
      {"###", -5, " -5"},
      {"###", -12345, "-12345"},
      {"###", 0.0001, "100%e-6"},
      {"#####.#", 1e300, "10000.0%e+296"},
      {"###", std::nan(""), "nan"},
      {"#####.#", HUGE_VAL, "  inf"},
      {"#####.#", -HUGE_VAL, " -inf"},
  };
  for (const FieldCase& field : cases) {
    EXPECT_EQ(FieldText(field.field_template, field.value), field.expected)
        << field.field_template << " " << field.value;
    MemoryDevice device(kScreenWidth);
    WriteField(device, field.field_template, field.value);
    EXPECT_EQ(device.Bytes(), field.expected);
  }
}

// An exponent equal to the whole places does not scale yet: 100 in "##" keeps its three digits,
// while 1000 is divided by 10^2. Likewise 0.001 in "###" stays unscaled and loses its decimals.
// For 1e46 the true exponent 45 gives scale 43 and 1000 after rounding; an exponent of 46 would
// give 100 and scale 44.
TEST(PrintFormsTest, FieldScalesByTheTrueDecimalExponent) {
  EXPECT_EQ(FieldText("##", 99.0), "99");
  EXPECT_EQ(FieldText("##", 100.0), "100");
  EXPECT_EQ(FieldText("##", 1000.0), "10%e+2");
  EXPECT_EQ(FieldText("###", 0.001), "  0");
  EXPECT_EQ(FieldText("###", 0.000999), "999%e-6");
  // The double nearest 1e46 lies just below it; its logarithm rounds up to 46.
  EXPECT_EQ(FieldText("###", 1e46), "1000%e+43");
}

// The integer forms take no detour through the C library; printf is the
// reference they are held to over every value the program prints and a
// random sample of the rest.
std::string Printed(const char* format, auto value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

template <typename Write>
std::string Written(Write write) {
  MemoryDevice device;
  write(device);
  return device.Bytes();
}

TEST(PrintFormsTest, IntegerFormsMatchPrintfOverTheirRange) {
  // The counter is an int because a uint16_t would wrap to 0 after 65535 and the loop would never
  // end.
  for (int value = 0; value <= 65535; ++value) {
    const auto item = static_cast<uint16_t>(value);
    ASSERT_EQ(Written([&](PrintDevice& d) { WriteUInt16(d, item, Separator::None); }),
              Printed("%d", value));
    ASSERT_EQ(HexText(value), Printed("%X", value));
    if (value <= 255) {
      const auto byte = static_cast<uint8_t>(value);
      ASSERT_EQ(Written([&](PrintDevice& d) { WriteUInt8(d, byte, Separator::None); }),
                Printed("%d", value));
    }
  }
  std::mt19937 rng(13);
  std::vector<int32_t> values = {std::numeric_limits<int32_t>::min(), -1, 0,
                                 std::numeric_limits<int32_t>::max()};
  // Each draw has 32 random bits, so the cast yields negative values as well as positive ones.
  for (int i = 0; i < 100000; ++i) values.push_back(static_cast<int32_t>(rng()));
  for (const int32_t value : values) {
    // The blank flag of "% d" puts a blank where a minus would stand, which is the form WriteInt32
    // writes.
    ASSERT_EQ(Written([&](PrintDevice& d) { WriteInt32(d, value, Separator::None); }),
              Printed("% d", value));
    ASSERT_EQ(DecimalText(value), Printed("%d", value));
    ASSERT_EQ(HexText(value), Printed("%X", static_cast<unsigned>(value)));
  }
}

// Whole numbers take a shortcut through their digits. Every ruler number
// the sequence view can print, each power of ten and its neighbours in
// every template, and random whole numbers must come out as the general rule
// lays them out.
TEST(PrintFormsTest, WholeNumberFieldsMatchTheGeneralRule) {
  // The shortcut accepts 1 to 8 places, and both ends are here. In "#" it takes no scaled number:
  // 100 would need scale 2 with a precision of 1, so the general rule answers.
  const std::vector<std::string> templates = {"#",       "##",     "###",       "####.#",
                                              "#####.#", "##.###", "####.####", "########"};
  std::vector<double> values;
  for (int ruler = 0; ruler <= 2 * (kPulseTableSizeForRuler + 1); ++ruler) values.push_back(ruler);
  // The last power is 1e9, still below the shortcut's limit of 2^31. The neighbours change the
  // digit count: 999 has exponent 2, 1000 has 3.
  for (double power = 1; power < 3e9; power *= 10) {
    for (const double near : {power - 1, power, power + 1}) {
      values.push_back(near);
      // For power 1 the lower neighbour is 0, so this also adds a negative zero, which must come
      // out without a sign.
      values.push_back(-near);
    }
  }
  std::mt19937 rng(17);
  // Both bounds are included, and their magnitude is exactly 2^31, the first that the shortcut
  // leaves to the general rule.
  std::uniform_int_distribution<int64_t> whole(-(int64_t{1} << 31), int64_t{1} << 31);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<double>(whole(rng)));
  for (const std::string& field : templates) {
    for (const double value : values) {
      ASSERT_EQ(FieldText(field, value), GeneralFieldText(field, value)) << field << " " << value;
    }
  }
}

}  // namespace
