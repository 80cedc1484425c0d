/*
 * Pins down how text becomes flags, key codes and numbers. Most tests walk a table of rows, each
 * an input with its expected result, and print the input on a mismatch so that the failing row can
 * be told. The locale test differs: it changes the process's environment and numeric locale, and
 * has to put both back before later tests run.
 */
#include "platform/text.h"

#include <stdlib.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace platform {
namespace {

// Case folding moves a capital up by 32, as from È (U+00C8) to è (U+00E8). The same step leads
// from × (U+00D7) to ÷ (U+00F7) and from '[' to '{', which are no letter pairs, so those rows
// guard the edges of the folded ranges.
TEST(SameText, IgnoresCaseOfAsciiAndLatinLettersOnly) {
  struct Row {
    const char* a;
    const char* b;
    bool same;
  } rows[] = {
      {"acceso", "ACCESO", true},
      {"Acceso", "aCcEsO", true},
      {"", "", true},
      {"acceso", "acces", false},
      {"acces", "acceso", false},
      {"È", "è", true},  // accented capitals fold too
      {"PERCHÉ", "perché", true},
      {"×", "÷", false},  // the multiplication sign is not a capital of the division sign
      {"e", "é", false},
      {"a b", "A B", true},
      {"[", "{", false},       // only letters fold: '[' + 32 is '{'
      {"\xff", "\xff", true},  // malformed bytes equal only themselves
      {"\xff", "\xfe", false},
  };
  for (const auto& r : rows) EXPECT_EQ(same_text(r.a, r.b), r.same) << r.a << " vs " << r.b;
}

// The two questions are not opposites: an empty or unknown text is neither on nor off, so isOn and
// isNotOff each fall back to their own default. The trailing space in "acceso " makes it an
// unknown text, since nothing is trimmed.
TEST(Flags, OnMeansAccesoAndNotOffMeansAnythingButSpento) {
  struct Row {
    const char* flag;
    bool on;
    bool not_off;
  } rows[] = {
      {"acceso", true, true},   {"ACCESO", true, true}, {"spento", false, false},
      {"Spento", false, false}, {"", false, true},      {"si", false, true},
      {"acceso ", false, true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(isOn(r.flag), r.on) << '"' << r.flag << '"';
    EXPECT_EQ(isNotOff(r.flag), r.not_off) << '"' << r.flag << '"';
  }
}

// Empty text counts as a valid 0, while one stray character, a sign, a space or a prefix spoils
// the whole text. "80000000" is refused because it is one more than an int32_t holds.
TEST(HexKeyCode, ReadsWholeTextAsHexadecimalEitherCase) {
  struct Row {
    const char* text;
    std::optional<int32_t> value;
  } rows[] = {
      {"", 0},          {"00", 0},    {"0c", 12},  {"0C", 12},
      {"3a", 58},       {"3A", 58},   {"7f", 127}, {"7fffffff", 0x7fffffff},
      {"80000000", {}}, {"1g", {}},   {" 1", {}},  {"&h10", {}},
      {"-1", {}},       {"0x10", {}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(parse_hex_key_code(r.text), r.value) << '"' << r.text << '"';
    // The plain reader turns a refusal into 0, so only parse_hex_key_code can tell "1g" from "00".
    EXPECT_EQ(hex_key_code(r.text), r.value.value_or(0)) << '"' << r.text << '"';
  }
}

TEST(HexKeyCode, WritesTwoLowerCaseDigitsAndReadsBack) {
  EXPECT_EQ(key_code_hex(0), "00");
  EXPECT_EQ(key_code_hex(9), "09");
  EXPECT_EQ(key_code_hex(58), "3a");
  EXPECT_EQ(key_code_hex(0x7f), "7f");
  // Two digits are the least, not the most: 0x37 + 512 is 0x237 and keeps all three.
  EXPECT_EQ(key_code_hex(0x37 + 512), "237");
  for (int32_t code = 0; code < 128; ++code) EXPECT_EQ(hex_key_code(key_code_hex(code)), code);
}

// The longest leading part that forms a number counts, and the rest is dropped: "1e+" has no
// exponent digits, so it reads as 1. Words that strtod would take, such as "inf", "nan" and
// "0x10", must not get through as such; "0x10" stops after its first 0.
TEST(Val, ReadsTheLeadingNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* text;
    double value;
  } rows[] = {
      {"", 0},
      {"abc", 0},
      {"12", 12},
      {"12abc", 12},
      {"-7", -7},
      {"+3", 3},
      {"-", 0},
      {"+", 0},
      {"3.25", 3.25},
      {".5", 0.5},
      {"5.", 5},
      {"-.5", -0.5},
      {".", 0},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2e+2", 200},
      {"1e", 1},
      {"1e+", 1},
      {"1ex", 1},
      {"  42", 42},
      {"\t8", 8},
      {"1,5", 1},
      {"&h10", 16},
      {"&HfF", 255},
      {"&h", 0},
      {"&hzz", 0},
      {"&h1g", 1},
      {"&hFFFFFFFF", 4294967295.0},
      {"1e999", inf},
      {"-1e999", -inf},
      {"1e-999", 0},
      {"0012", 12},
      {"1.2.3", 1.2},
      {"--1", 0},
      {"e5", 0},
      {"inf", 0},
      {"-inf", 0},
      {"nan", 0},
      {"0x10", 0},
      {"1x10", 1},
      {"4.9e-324", 4.9e-324},
      {"0.1", 0.1},
      {"-0", 0},
  };
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(Val(r.text), r.value) << '"' << r.text << '"';
}

// The sign of the exponent does not tell overflow from underflow. A 1 with 310 zeros and "e-1" is
// 1e309, infinite despite the minus, while the same digits with "e-300" come to 1e10.
TEST(Val, ReadsLongNumbersByTheirValueNotTheirExponentsSign) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string zeros310(310, '0'), zeros323(323, '0');
  struct Row {
    std::string text;
    double value;
  } rows[] = {
      {"0." + zeros323 + "1", 0},     // 1e-324, below the smallest Double
      {"1" + zeros310 + "e-1", inf},  // 1e309, past the largest
      {"-1" + zeros310 + "e-1", -inf},
      {"1" + zeros310 + "e-300", 1e10},  // both apart are out of range, together not
      {"0." + zeros310 + "1e300", 1e-11},
      {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(Val(r.text), r.value) << '"' << r.text << '"';
}

TEST(Val, ReadsAPointAsTheDecimalPointInAnyLocale) {
  // The desktop backend takes the user's locale, whose decimal separator may be a comma: compile
  // such a locale of our own, as one whose numbers are all the user's would be.
  testing_support::TempDir folder;
  folder.write("comma.def",
               "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
               "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
               "grouping 3;3\nEND LC_NUMERIC\n");
  const std::string compile = "localedef -c -i '" + (folder / "comma.def").string() +
                              "' -f ANSI_X3.4-1968 '" + (folder / "xx_COMMA").string() +
                              "' >/dev/null 2>&1";
  // Only a failure to start the shell stops the test here, before any global state has changed.
  // localedef may also report mere warnings in its exit status, so setlocale below decides whether
  // the locale was made.
  ASSERT_NE(std::system(compile.c_str()), -1);
  const char* old_path = std::getenv("LOCPATH");
  // Copied, as the setenv and setlocale calls below may overwrite what the returned pointers refer
  // to.
  const std::string saved_path = old_path ? old_path : "";
  const std::string saved_locale = std::setlocale(LC_NUMERIC, nullptr);
  ::setenv("LOCPATH", folder.path().c_str(), 1);
  // LOCPATH must already be set, for setlocale looks the name up there.
  const bool comma = std::setlocale(LC_NUMERIC, "xx_COMMA") != nullptr;
  EXPECT_TRUE(comma) << "localedef made no locale";
  if (comma) {
    // Shows that the locale is really in force: strtod stops at the point and gives 3. Without
    // this, the Val checks would prove nothing.
    EXPECT_DOUBLE_EQ(std::strtod("3.25", nullptr), 3) << "the locale's point is a comma";
    EXPECT_DOUBLE_EQ(Val("3.25"), 3.25);
    EXPECT_DOUBLE_EQ(Val("3,25"), 3);
    EXPECT_DOUBLE_EQ(Val("-1.5e2"), -150);
  }
  // Reached even when the locale could not be made, since the checks above are EXPECTs and do not
  // leave the test.
  std::setlocale(LC_NUMERIC, saved_locale.c_str());
  if (old_path) {
    ::setenv("LOCPATH", saved_path.c_str(), 1);
  } else {
    ::unsetenv("LOCPATH");
  }
}

// Truncation comes before the range matters: -2147483648.9 becomes the lowest int32_t, written as
// -2147483647 - 1 because 2147483648 does not fit an int. NaN has no nearest integer and gives 0.
TEST(ToInteger, TruncatesTowardZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    double value;
    int32_t integer;
  } rows[] = {
      {0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483646.9, 2147483646},
      {2147483647.0, 2147483647},
      {2147483648.0, 2147483647},
      {1e300, 2147483647},
      {inf, 2147483647},
      {-2147483648.9, -2147483647 - 1},
      {-2147483649.0, -2147483647 - 1},
      {-inf, -2147483647 - 1},
      {nan, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(to_integer(r.value), r.integer) << r.value;
}

}  // namespace
}  // namespace platform
